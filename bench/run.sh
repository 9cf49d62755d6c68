#!/usr/bin/env bash
# Builds the optimised programs and measures the viewer against od and xxd:
#   1. time of "Mostrabyte 15" on 4 MiB of random bytes, over the time of od
#      showing the same six readings (target: at most 0.10);
#   2. its output rate (bytes written per second) over that of xxd on the
#      same file (target: at least 3);
#   3. peak resident memory for a 1 MiB and a 32 MiB file (target: at most
#      4 MiB, and the same for both);
#   4. 200 runs of "Mostrabyte 9" on the 16-byte sample file over 200 runs of
#      "od -tx1" on it (target: at most 1).
# Each time is a median of runs one after the other (hyperfine); each ratio
# is the median of ROUNDS such pairs. Output goes to /dev/null.
#
#   bench/run.sh [BUILD_DIR]     (default: build/default, built by the preset)
set -euo pipefail
export LC_ALL=C

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/default}
rounds=${ROUNDS:-5}
for tool in hyperfine od xxd /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: needs $tool (Debian: hyperfine, coreutils, xxd, time)" >&2; exit 2; }
done
if [[ -z ${1-} ]]; then
  cmake --preset default >/dev/null
  cmake --build --preset default >/dev/null
fi
viewer=$build/Mostrabyte
generator=$build/Preparadati

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd "$work"
# The same pseudo-random bytes on every run.
# (Zeros of the size enciphered: the cipher reads all its input, where one
# cut short by head would die of SIGPIPE.)
random_file() { # NAME MIB
  head -c $(($2 * 1048576)) /dev/zero |
    openssl enc -aes-128-ctr -nosalt -pass pass:Mostrabyte -pbkdf2 2>/dev/null >"$1"
}
if ! command -v openssl >/dev/null; then
  random_file() { head -c $(($2 * 1048576)) /dev/urandom >"$1"; }
fi

# median_ms COMMAND: median wall time of RUNS runs, in milliseconds
# (mean_ms: their mean, which is their total over RUNS).
timing_ms() { # COLUMN COMMAND
  hyperfine -N --style none --warmup 3 2>/dev/null --runs "${RUNS:-5}" --export-csv "$work/h.csv" "$2" >/dev/null
  awk -F, -v c="$1" 'NR == 2 {printf "%.3f\n", $c * 1000}' "$work/h.csv"
}
median_ms() { timing_ms 4 "$1"; }
mean_ms() { timing_ms 2 "$1"; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.4f\n", a / b}'; }

random_file File_NI_NegInt.dat 4
od_cmd="od -An -v -tx1 -tu1 -td1 -tc -td2 -td4 File_NI_NegInt.dat"
viewer_bytes=$("$viewer" 15 | wc -c)
xxd_bytes=$(xxd File_NI_NegInt.dat | wc -c)

: >"$work/r1" >"$work/r2"
for ((i = 0; i < rounds; i++)); do
  t_viewer=$(median_ms "$viewer 15")
  t_od=$(median_ms "$od_cmd")
  t_xxd=$(median_ms "xxd File_NI_NegInt.dat")
  ratio "$t_viewer" "$t_od" >>"$work/r1"
  awk -v vb="$viewer_bytes" -v vt="$t_viewer" -v xb="$xxd_bytes" -v xt="$t_xxd" \
    'BEGIN {printf "%.4f\n", (vb / vt) / (xb / xt)}' >>"$work/r2"
  printf 'round %d: Mostrabyte 15 %.1f ms, od %.1f ms, xxd %.1f ms\n' $((i + 1)) "$t_viewer" "$t_od" "$t_xxd"
done
printf '1. time against od, 4 MiB:        %s  (target <= 0.10)\n' "$(median <"$work/r1")"
printf '2. output rate against xxd:        %s  (target >= 3; %d and %d bytes written)\n' \
  "$(median <"$work/r2")" "$viewer_bytes" "$xxd_bytes"

peak_kib() { /usr/bin/time -f %M "$viewer" 15 2>&1 >/dev/null | tail -n 1; }
random_file File_NI_NegInt.dat 1
small=$(peak_kib)
random_file File_NI_NegInt.dat 32
large=$(peak_kib)
printf '3. peak resident memory:           %s KiB for 1 MiB, %s KiB for 32 MiB  (target <= 4096, flat)\n' "$small" "$large"

rm -f File_*.dat
"$generator" >/dev/null
: >"$work/r4"
for ((i = 0; i < rounds; i++)); do
  t_viewer=$(RUNS=200 mean_ms "$viewer 9")
  t_od=$(RUNS=200 mean_ms "od -tx1 File_NR_doublecomplex.dat")
  ratio "$t_viewer" "$t_od" >>"$work/r4"
done
printf '4. start-up against od -tx1:       %s  (target <= 1)\n' "$(median <"$work/r4")"
