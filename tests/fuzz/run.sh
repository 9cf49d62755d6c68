#!/usr/bin/env bash
# Fuzzes the viewer with AFL++ for SECONDS (default 600) in five campaigns
# side by side, each in a build instrumented with AddressSanitizer and
# UndefinedBehaviorSanitizer:
#   file-15  the bytes of File_NI_NegInt.dat, shown by "Mostrabyte 15";
#   file-9   the bytes of File_NR_doublecomplex.dat, shown by "Mostrabyte 9";
#   argument the first argument, in a folder holding the nine sample files;
#   terminal the first argument and the locale variables (LANG, LC_ALL,
#            LC_CTYPE, LC_MESSAGES, LANGUAGE: long, malformed, binary),
#            with standard output on a pseudo-terminal, in that folder;
#   pipe     the same, with standard output into a pipe.
# Fails when any campaign found a crash or a hang.
#
#   tests/fuzz/run.sh [SECONDS]      (needs afl++; results in build/fuzz)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-600}
out=$top/build/fuzz
command -v afl-fuzz >/dev/null || { echo "fuzz: needs afl-fuzz (Debian: afl++)" >&2; exit 2; }
cxx=$(command -v afl-clang-fast++ || command -v afl-g++-fast || command -v afl-c++)

rm -rf -- "$out"
mkdir -p -- "$out/bin"
export AFL_USE_ASAN=1 AFL_USE_UBSAN=1 AFL_QUIET=1
"$cxx" -std=c++20 -O2 -g -o "$out/bin/Mostrabyte" "$top/Supporto/Mostrabyte.cpp"
"$cxx" -std=c++20 -O2 -g -o "$out/bin/argument" "$top/tests/fuzz/argument.cpp"
"$cxx" -std=c++20 -O2 -g -o "$out/bin/environment" "$top/tests/fuzz/environment.cpp"
"$cxx" -std=c++20 -O2 -o "$out/bin/Preparadati" "$top/Supporto/Preparadati.cpp"
unset AFL_USE_ASAN AFL_USE_UBSAN AFL_QUIET

export AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 \
       AFL_NO_AFFINITY=1 ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0 \
       UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1
campaign() { # NAME SEEDS AFL-OPTIONS... -- TARGET...
  local name=$1 seeds=$2
  shift 2
  mkdir -p -- "$out/$name/run"
  (cd "$out/$name/run" && "$out/bin/Preparadati" >/dev/null &&
    timeout $((seconds + 120)) afl-fuzz -V "$seconds" -t 1000 -m none \
      -i "$seeds" -o "$out/$name/findings" "$@" >"$out/$name/afl.log" 2>&1)
}
campaign file-15 "$top/tests/fuzz/seeds/file" -f File_NI_NegInt.dat -- "$out/bin/Mostrabyte" 15 &
campaign file-9 "$top/tests/fuzz/seeds/file" -f File_NR_doublecomplex.dat -- "$out/bin/Mostrabyte" 9 &
campaign argument "$top/tests/fuzz/seeds/argument" -- "$out/bin/argument" @@ &
campaign terminal "$top/tests/fuzz/seeds/environment" -- "$out/bin/environment" --terminal @@ &
campaign pipe "$top/tests/fuzz/seeds/environment" -- "$out/bin/environment" --pipe @@ &
status=0
for job in 1 2 3 4 5; do
  wait %$job || status=1
done

stat() { sed -n "s/^$2 *: *//p" "$out/$1/findings/default/fuzzer_stats" 2>/dev/null; }
found=0
for name in file-15 file-9 argument terminal pipe; do
  if [[ ! -f $out/$name/findings/default/fuzzer_stats ]]; then
    echo "fuzz: $name did not run; see $out/$name/afl.log" >&2
    tail -n 20 "$out/$name/afl.log" >&2
    status=1
    continue
  fi
  crashes=$(stat "$name" saved_crashes) hangs=$(stat "$name" saved_hangs)
  printf '%-9s %10s executions in %5s s, %4s paths, %s crashes, %s hangs\n' "$name" \
    "$(stat "$name" execs_done)" "$(stat "$name" run_time)" "$(stat "$name" corpus_count)" \
    "$crashes" "$hangs"
  ((crashes + hangs == 0)) || found=1
done
((found == 0)) || { echo "fuzz: crashes or hangs in $out/*/findings/default/{crashes,hangs}" >&2; exit 1; }
exit $status
