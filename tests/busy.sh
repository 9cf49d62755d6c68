#!/usr/bin/env bash
# Runs a command on a busy machine: one CPU-bound process per core (or N)
# beside it, started before it and stopped when it ends, whatever its end.
# Failures that come at random, such as a pipeline whose reader leaves
# early, show far more often so; whoever edits CI runs it once this way:
#
#   tests/busy.sh [-n N] -- env CI=true bash .ci/run </dev/null
#
# Exits with the command's status.
set -u
count=$(nproc)
if [[ ${1-} == -n ]]; then
  count=$2
  shift 2
fi
[[ ${1-} == -- ]] && shift
(($#)) || { echo "busy: no command" >&2; exit 2; }

spinners=()
stop() {
  ((${#spinners[@]})) && kill -- "${spinners[@]}" 2>/dev/null
  wait -- "${spinners[@]}" 2>/dev/null
  spinners=()
}
trap stop EXIT
trap 'exit 130' INT TERM
for ((i = 0; i < count; i++)); do
  (trap - INT TERM; while :; do :; done) </dev/null >/dev/null 2>&1 &
  spinners+=($!)
done
echo "busy: $count CPU-bound processes beside: $*" >&2
began=$SECONDS
"$@"
status=$?
echo "busy: the command ended with status $status after $((SECONDS - began)) s" >&2
exit $status
