#!/usr/bin/env bash
# Runs one program in a fresh folder and compares its standard output (byte
# for byte), its standard error, its exit status and, if asked, the folder it
# leaves behind with what they should be.
#
#   check.sh [OPTION...] -- PROGRAM [ARG...]
#
#   --setup LIST        put the entries of LIST in the folder first
#   --file NAME=HEX     put a file NAME holding the bytes HEX there ("41 0A")
#   --copy NAME=PATH    put a copy of the file PATH there as NAME
#   --sparse NAME=SIZE  put a file NAME of SIZE zero bytes there, taking no room
#   --dir NAME          put an empty folder NAME there
#   --link NAME=TARGET  put a symbolic link NAME there
#   --fifo NAME=HEX     put a named pipe NAME there; once the program has opened
#                       it, check that it did not get descriptor 0, 1 or 2,
#                       then write the bytes HEX into it and close it
#   --stdout GOLDEN     the expected standard output (default: nothing)
#   --stdout-to WHERE   send standard output to the file WHERE, or leave it
#                       closed (closed), or into a pipe whose reader leaves
#                       after one byte, with SIGPIPE ignored (broken-pipe);
#                       nothing is expected of it. Or to a pseudo-terminal
#                       (pty), with standard input: then --stdout is what
#                       the terminal must get
#   --locale NAME=VALUE run the program with this locale variable and no other
#                       of LC_ALL, LC_CTYPE, LC_MESSAGES, LANG and LANGUAGE
#                       (may be repeated); --locale none: with none of them
#   --no-dev            run the program in a mount namespace of its own whose
#                       /dev is empty (as root; otherwise the case is skipped)
#   --merged GOLDEN     send standard output and standard error to one place,
#                       and expect GOLDEN there
#   --close FD          start the program with descriptor FD (0 or 2) closed
#   --stderr TEXT       a line expected on standard error, in order (default: none)
#   --status N          the expected exit status (default: 0)
#   --timeout SECONDS   the longest the program may run (default: 120)
#   --after LIST        the entries expected in the folder afterwards
#   --read-only         make the folder read-only once set up, and run the
#                       program as the unprivileged user nobody (as root,
#                       through setpriv, with a copy of the program)
#   --long-arg T*N[+R]  put first among the arguments T repeated N times, then R
#   --escaped-args      the arguments after -- hold \xHH escapes for their bytes
#   --emulator CMD      run PROGRAM through CMD (a word list, such as "wine")
#   --crlf              expect every line feed written as CR LF (Windows text streams)
#
# A LIST has a line per entry, "NAME: HEX" for a file, "NAME/" for a folder,
# "NAME -> TARGET" for a symbolic link; blank lines and # comments are skipped.

set -u
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failed=1
}

# Writes the bytes given as hexadecimal pairs, spaces allowed, to standard output.
unhex() {
  local hex=${1// /}
  [[ $hex =~ ^([0-9A-Fa-f]{2})*$ ]] || { echo "check.sh: bad hex: $1" >&2; exit 2; }
  printf '%b' "$(sed 's/../\\x&/g' <<<"$hex")"
}

make_entry() {
  case $1 in
    */) mkdir -p -- "${1%/}" ;;
    *' -> '*) ln -s -- "${1#* -> }" "${1%% -> *}" ;;
    *:*) unhex "${1#*:}" >"${1%%:*}" ;;
    *) echo "check.sh: bad entry: $1" >&2; exit 2 ;;
  esac
}

entries_of() {
  grep -v -e '^#' -e '^[[:space:]]*$' -- "$1" | sed 's/[[:space:]]*$//' | sort
}

# The folder as a LIST, the same form the options take; names may hold
# spaces.
listing() {
  local name
  shopt -s nullglob dotglob
  for name in *; do
    if [[ -L $name ]]; then
      printf '%s -> %s\n' "$name" "$(readlink -- "$name")"
    elif [[ -d $name ]]; then
      printf '%s/\n' "$name"
    else
      printf '%s: %s\n' "$name" "$(od -An -v -tx1 -- "$name" | tr -s ' \n' '  ' |
        sed 's/^ //; s/ $//' | tr a-f A-F)"
    fi
  done | sed 's/: $/:/'
}

# The options' defaults, in the order of the list above.
entries=()      # --setup, --file, --dir, --link
copies=()       # --copy
sparse=()       # --sparse
fifo=''         # --fifo
golden=''       # --stdout: nothing expected
stdout_to=''    # --stdout-to: a file that is compared
locale=()       # --locale: the environment's own
no_dev=0        # --no-dev
merged=''       # --merged
closed=()       # --close
want_err=()     # --stderr: nothing expected
want_status=0   # --status
limit=120       # --timeout
after=''        # --after: the folder is not looked at
read_only=0     # --read-only
long_arg=()     # --long-arg
escaped=0       # --escaped-args
emulator=()     # --emulator
crlf=0          # --crlf
nobody=65534    # the user of --read-only
while (($#)); do
  case $1 in
    --setup) mapfile -t -O ${#entries[@]} entries < <(entries_of "$2"); shift 2 ;;
    --file) entries+=("${2%%=*}: ${2#*=}"); shift 2 ;;
    --copy) copies+=("$2"); shift 2 ;;
    --sparse) sparse+=("$2"); shift 2 ;;
    --dir) entries+=("$2/"); shift 2 ;;
    --link) entries+=("${2%%=*} -> ${2#*=}"); shift 2 ;;
    --fifo) fifo=$2; shift 2 ;;
    --stdout) golden=$2; shift 2 ;;
    --stdout-to) stdout_to=$2; shift 2 ;;
    --merged) merged=$2; shift 2 ;;
    --locale) locale+=("$2"); shift 2 ;;
    --no-dev) no_dev=1; shift ;;
    --close) closed+=("$2"); shift 2 ;;
    --timeout) limit=$2; shift 2 ;;
    --stderr) want_err+=("$2"); shift 2 ;;
    --status) want_status=$2; shift 2 ;;
    --after) after=$2; shift 2 ;;
    --read-only) read_only=1; shift ;;
    --long-arg)
      repeated=$2 count=${2#*\*} tail=''
      [[ $count == *+* ]] && tail=${count#*+} count=${count%%+*}
      long_arg=("$(printf "%${count}s" '' | sed "s/ /${repeated%%\**}/g")$tail")
      shift 2 ;;
    --escaped-args) escaped=1; shift ;;
    --emulator) read -r -a emulator <<<"$2"; shift 2 ;;
    --crlf) crlf=1; shift ;;
    --) shift; break ;;
    *) echo "check.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
(($#)) || { echo "check.sh: no program" >&2; exit 2; }
if ((read_only)) && ((EUID == 0)) && ! command -v setpriv >/dev/null; then
  echo "SKIP: root may write in a read-only folder, and there is no setpriv to run as nobody"
  exit 77
fi
if ((no_dev)) && ! unshare --mount --propagation private true 2>/dev/null; then
  echo "SKIP: no mount namespace of its own can be made here (needs root and unshare)"
  exit 77
fi
program=$1
[[ $program == */* && $program != /* ]] && program=$PWD/$program
shift
args=("${long_arg[@]}")
for arg in "$@"; do
  if ((escaped)); then args+=("$(printf '%b' "$arg")"); else args+=("$arg"); fi
done

work=$(mktemp -d) || exit 2
# Only this shell cleans up, not one of its subshells as it ends.
trap 'if ((BASHPID == $$)); then chmod -R u+w -- "$work"; rm -rf -- "$work"; fi' EXIT
mkdir "$work/run"
cd "$work/run" || exit 2
for entry in "${entries[@]}"; do make_entry "$entry"; done
for copy in "${copies[@]}"; do cp -- "${copy#*=}" "${copy%%=*}" || exit 2; done
for file in "${sparse[@]}"; do truncate -s "${file#*=}" -- "${file%%=*}" || exit 2; done
[[ -n $fifo ]] && { mkfifo -- "${fifo%%=*}" || exit 2; }

# Root writes in a read-only folder all the same: the program runs as the
# user nobody, from a copy that nobody can reach wherever the build is.
run_as=()
if ((read_only)); then
  if ((EUID == 0)); then
    mkdir "$work/bin" && cp -- "$program" "$work/bin/" || exit 2
    program=$work/bin/${program##*/}
    chmod 755 -- "$work" "$work/bin" "$program"
    chown -R "$nobody:$nobody" -- "$work/run"
    run_as=(setpriv --reuid="$nobody" --regid="$nobody" --clear-groups --)
    # So do the emulator's own files (a script that Node runs, say).
    for i in "${!emulator[@]}"; do
      word=${emulator[i]}
      if [[ -f $word ]] && ! "${run_as[@]}" test -r "$word"; then
        cp -- "$word" "$work/bin/" && chmod 644 -- "$work/bin/${word##*/}" || exit 2
        emulator[i]=$work/bin/${word##*/}
      fi
    done
  fi
  chmod a-w .
fi

# What the program runs under: a terminal, an empty /dev, its locale (set
# last, since Python sets a locale of its own for its children).
wrap=()
if [[ $stdout_to == pty ]]; then
  wrap+=(python3 "$here/terminal.py" "$work/stdout" --)
fi
if ((no_dev)); then
  # The namespace's /dev is an empty tmpfs; the program starts from there
  # with the descriptors closed as asked.
  wrap=(unshare --mount --propagation private -- "$BASH" -c \
    'mount -t tmpfs none /dev || exit 2; exec "$@"' no-dev "${wrap[@]}")
fi
if ((${#locale[@]})); then
  wrap+=(env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANG -u LANGUAGE)
  [[ ${locale[*]} == none ]] || wrap+=("${locale[@]}")
fi

# The program, with its standard descriptors as asked; the closing of the
# descriptors comes last, so that nothing of this script's takes their place.
launch() {
  local redirect=''
  for fd in "${closed[@]}"; do redirect+=" $fd>&-"; done
  eval 'exec "${run_as[@]}" "${wrap[@]}" "${emulator[@]}" "$program" "${args[@]}"'"$redirect"
}
out=$work/stdout err=$work/stderr
: >"$work/stdout" >"$work/stderr"
case $stdout_to in
  '') ;;
  closed) out=/dev/null closed+=(1) ;;
  pty) out=/dev/null ;;
  broken-pipe)
    mkfifo "$work/pipe" || exit 2
    head -c 1 <"$work/pipe" >/dev/null &
    out=$work/pipe ;;
  *) out=$stdout_to ;;
esac

# The named pipe's writer: it opens the pipe (for reading too, so that the
# open never waits), which lets the program's open return, looks at the
# program's descriptors once it has the pipe, then writes and leaves.
feed_fifo() { # PID
  local name=${fifo%%=*} fd target tries=0
  exec 3<>"$name"
  while ((tries++ < 500)); do
    for fd in /proc/"$1"/fd/*; do
      [[ $(readlink -- "$fd") == "$PWD/$name" ]] && break 2
    done
    sleep 0.01
  done
  for fd in 0 1 2; do
    target=$(readlink -- "/proc/$1/fd/$fd")
    [[ $target == "$PWD/$name" ]] && echo "descriptor $fd" >>"$work/fifo-taken"
  done
  unhex "${fifo#*=}" >&3
  exec 3>&-
}

if [[ -n $merged ]]; then
  launch >"$out" 2>&1 &
elif [[ $stdout_to == broken-pipe ]]; then
  (trap '' PIPE; launch >"$out" 2>"$err") &
else
  launch >"$out" 2>"$err" &
fi
pid=$!
# No case may run for ever: a program still running at the limit is killed.
(
  trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
  sleep "$limit" & sleeper=$!
  wait "$sleeper"
  kill -KILL "$pid" 2>/dev/null && touch "$work/timed-out"
) </dev/null >/dev/null 2>&1 &
watchdog=$!
[[ -n $fifo ]] && feed_fifo "$pid"
wait "$pid"
status=$?
kill "$watchdog" 2>/dev/null
wait "$watchdog" 2>/dev/null
failed=0
[[ -e $work/timed-out ]] && fail "still running after $limit s, killed"
[[ -e $work/fifo-taken ]] && fail "the named pipe took the standard $(cat "$work/fifo-taken")"

# Expectations for a text stream that writes CR LF for every line feed.
expected() {
  if ((crlf)); then sed -z 's/\n/\r\n/g' -- "$1"; else cat -- "$1"; fi
}

if [[ -z $stdout_to || $stdout_to == pty ]]; then
  golden=${merged:-$golden}
  if [[ -n $golden ]]; then expected "$golden" >"$work/want"; else : >"$work/want"; fi
  if ! cmp -s "$work/want" "$work/stdout"; then
    fail "standard output differs from ${golden:-nothing} (- expected, + got):"
    cmp -- "$work/want" "$work/stdout" >&2
    od -An -c "$work/want" >"$work/want.od"
    od -An -c "$work/stdout" >"$work/stdout.od"
    diff -- "$work/want.od" "$work/stdout.od" >"$work/od.diff"
    head -n 40 -- "$work/od.diff" >&2
  fi
fi

if ((${#want_err[@]})); then printf '%s\n' "${want_err[@]}" >"$work/err"; else : >"$work/err"; fi
expected "$work/err" >"$work/want-err"
if ! cmp -s "$work/want-err" "$work/stderr"; then
  fail "standard error: expected '$(cat -v "$work/want-err")', got '$(cat -v "$work/stderr")'"
fi

((status == want_status)) || fail "exit status $status, expected $want_status"

if [[ -n $after ]]; then
  if ! diff <(entries_of "$after") <(listing | sort) >"$work/diff"; then
    fail "the folder afterwards differs from $after (< expected, > found):"
    cat "$work/diff" >&2
  fi
fi

exit $failed
