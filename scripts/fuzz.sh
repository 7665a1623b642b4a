#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz and runs each for a bounded time
# from its seed corpus. New inputs go to build-fuzz/corpus/<target> (or $BRISK_FUZZ_CORPUS/<target>,
# which the test command sets to an empty folder of its own so that each run starts from the seeds
# alone), crashes to build-fuzz/artifacts/. Exits non-zero when a target finds a crash or a broken
# check.
#
# Usage: scripts/fuzz.sh [seconds-per-target] [target...]   (default 180 s, every target)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-180}
shift || true
build=${BRISK_FUZZ_BUILD_DIR:-build-fuzz}
# Debian's clang-14 package installs clang++-14; the unversioned name comes with "clang".
cxx=${CXX:-$(command -v clang++ || command -v clang++-14 || echo clang++)}
if ! command -v "$cxx" >/dev/null || ! "$cxx" --version | grep -q clang; then
  echo "fuzz.sh needs clang++ (apt-get install clang-14 libclang-rt-14-dev)" >&2
  exit 2
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("$name")
  done
fi

# Configured afresh each time: a folder configured earlier with other options or another
# compiler decides nothing (the compiled objects are kept).
CXX=$cxx cmake --fresh -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISK_FUZZ=ON \
  -DBRISK_QT=OFF -DBRISK_BENCH=OFF >/dev/null
cmake --build "$build" -j "${BRISK_JOBS:-2}" --target "${targets[@]}"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brisk-fuzz-run-XXXXXX")
[ -d /dev/shm ] && tmp_shm=$(mktemp -d /dev/shm/brisk-fuzz-run-XXXXXX) || tmp_shm=$tmp
trap 'rm -rf "$tmp" "$tmp_shm"' EXIT
export BRISK_FUZZ_TMP=$tmp_shm
mkdir -p "$build/artifacts"

failed=0
summary=()
for target in "${targets[@]}"; do
  seeds="fuzz/corpus/${target%_fuzz}"
  work="${BRISK_FUZZ_CORPUS:-$build/corpus}/${target%_fuzz}"
  mkdir -p "$work"
  log="$tmp/$target.log"
  echo "== $target: $seconds s from $seeds"
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$work" "$seeds" >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    failed=1
    grep -E "ERROR|check failed|runtime error|SUMMARY|Test unit written" "$log" | head -20 >&2 || true
  fi
  runs=$(grep -oE "stat::number_of_executed_units: *[0-9]+" "$log" | grep -oE "[0-9]+$" | tail -1)
  cov=$(grep -oE "cov: [0-9]+" "$log" | tail -1 | grep -oE "[0-9]+")
  corpus=$(find "$work" -type f | wc -l)
  summary+=("$(printf '%-20s %-7s %12s runs  coverage %6s  corpus %5s' "$target" "$result" \
    "${runs:-?}" "${cov:-?}" "$corpus")")
done

echo
printf '%s\n' "${summary[@]}"
exit $failed
