#!/usr/bin/env bash
# Fails where a shell script of the project ends a pipeline in a reader that
# stops early (head, grep -q, grep -m): under pipefail the writer may then
# die of SIGPIPE and the pipeline fail, at random and mostly on a busy
# machine, which no idle run shows. Capture the output first, then test it:
#   listing=$(cmake -E tar tf "$zip"); grep -qx NAME <<<"$listing"
#
#   pipes.sh TOP     (checks .ci/run and the .sh files under tests/ and bench/)
set -euo pipefail
cd "${1:-.}"
paths=()
for path in .ci/run tests bench; do [[ -e $path ]] && paths+=("$path"); done
mapfile -t scripts < <(find "${paths[@]}" -type f \( -name run -o -name '*.sh' \) | sort)
# A single | (not ||), then head, or grep with -q, -m, --quiet, --silent or
# --max-count among its options.
early='(^|[^|])\|[[:space:]]*(head([[:space:]]|$)|grep([[:space:]]+-[-[:alnum:]]+)*[[:space:]]+(-[[:alnum:]]*[qm]|--quiet|--silent|--max-count))'
found=0
for script in "${scripts[@]}"; do
  # Comments do not count; a line that ends in a pipe goes on in the next,
  # and is reported by the number of its first line.
  hits=$(sed -e 's/^[[:space:]]*#.*//' -e 's/[[:space:]]#.*//' -- "$script" |
    awk '{ if (held != "") { held = held " " $0 } else { held = $0; first = NR } }
         held ~ /(^|[^|])\|[[:space:]]*$/ { next }
         { print first ": " held; held = "" }
         END { if (held != "") print first ": " held }' |
    grep -E -- "$early" || :)
  if [[ -n $hits ]]; then
    printf '%s:%s\n' "$script" "${hits//$'\n'/$'\n'$script:}" >&2
    found=1
  fi
done
if ((found)); then
  echo "pipes: a pipeline above ends in a reader that stops early; capture, then test" >&2
  exit 1
fi
echo "pipes: ${#scripts[@]} scripts, no pipeline ends in a reader that stops early"
