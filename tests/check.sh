#!/usr/bin/env bash
# Runs one program in a fresh folder and compares its standard output (byte
# for byte), its standard error, its exit status and, if asked, the folder it
# leaves behind with what they should be.
#
#   check.sh [OPTION...] -- PROGRAM [ARG...]
#
#   --setup LIST        put the entries of LIST in the folder first
#   --file NAME=HEX     put a file NAME holding the bytes HEX there ("41 0A")
#   --dir NAME          put an empty folder NAME there
#   --link NAME=TARGET  put a symbolic link NAME there
#   --stdout GOLDEN     the expected standard output (default: nothing)
#   --stdout-to FILE    send standard output to FILE, and expect nothing of it
#   --stderr TEXT       a line expected on standard error, in order (default: none)
#   --status N          the expected exit status (default: 0)
#   --after LIST        the entries expected in the folder afterwards
#   --read-only         make the folder read-only once set up (skipped as root,
#                       who may write there all the same: exit status 77)
#   --long-arg T*N[+R]  put first among the arguments T repeated N times, then R
#   --escaped-args      the arguments after -- hold \xHH escapes for their bytes
#   --emulator CMD      run PROGRAM through CMD (a word list, such as "wine")
#   --crlf              expect every line feed written as CR LF (Windows text streams)
#
# A LIST has a line per entry, "NAME: HEX" for a file, "NAME/" for a folder,
# "NAME -> TARGET" for a symbolic link; blank lines and # comments are skipped.

set -u
export LC_ALL=C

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

# The folder as a LIST, the same form the options take.
listing() {
  local name
  for name in $(ls -A | sort); do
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

entries=() golden='' stdout_to='' want_err=() want_status=0 after='' emulator=() crlf=0
read_only=0 long_arg=() escaped=0
while (($#)); do
  case $1 in
    --setup) mapfile -t -O ${#entries[@]} entries < <(entries_of "$2"); shift 2 ;;
    --file) entries+=("${2%%=*}: ${2#*=}"); shift 2 ;;
    --dir) entries+=("$2/"); shift 2 ;;
    --link) entries+=("${2%%=*} -> ${2#*=}"); shift 2 ;;
    --stdout) golden=$2; shift 2 ;;
    --stdout-to) stdout_to=$2; shift 2 ;;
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
if ((read_only)) && ((EUID == 0)); then
  echo "SKIP: root may write in a read-only folder"
  exit 77
fi
program=$1
shift
args=("${long_arg[@]}")
for arg in "$@"; do
  if ((escaped)); then args+=("$(printf '%b' "$arg")"); else args+=("$arg"); fi
done

work=$(mktemp -d) || exit 2
trap 'chmod -R u+w -- "$work"; rm -rf -- "$work"' EXIT
mkdir "$work/run"
cd "$work/run" || exit 2
for entry in "${entries[@]}"; do make_entry "$entry"; done
((read_only)) && chmod a-w .

if [[ $stdout_to == closed ]]; then
  "${emulator[@]}" "$program" "${args[@]}" >&- 2>"$work/stderr"
elif [[ -n $stdout_to ]]; then
  "${emulator[@]}" "$program" "${args[@]}" >"$stdout_to" 2>"$work/stderr"
else
  "${emulator[@]}" "$program" "${args[@]}" >"$work/stdout" 2>"$work/stderr"
fi
status=$?
failed=0

# Expectations for a text stream that writes CR LF for every line feed.
expected() {
  if ((crlf)); then sed -z 's/\n/\r\n/g' -- "$1"; else cat -- "$1"; fi
}

if [[ -z $stdout_to ]]; then
  if [[ -n $golden ]]; then expected "$golden" >"$work/want"; else : >"$work/want"; fi
  if ! cmp -s "$work/want" "$work/stdout"; then
    fail "standard output differs from ${golden:-nothing} (- expected, + got):"
    diff <(od -An -c "$work/want") <(od -An -c "$work/stdout") | head -40 >&2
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
