#!/usr/bin/env bash
# Lints the game's sources: clang-format must leave every tracked C++ file as it is, and
# clang-tidy (the checks in .clang-tidy) must find nothing in the folders listed below. Exits
# non-zero on any finding. Usage: scripts/lint.sh [folder...]   (default: the folders below)
#
# It needs a configured build with compile_commands.json: $BRISK_BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/.."

# The folders clang-tidy holds to its checks: every folder of the game.
tidy_folders=(sim opponent render colors settings app)
if [ $# -gt 0 ]; then
  tidy_folders=("$@")
fi

build=${BRISK_BUILD_DIR:-build}
tidy=$(command -v clang-tidy || command -v clang-tidy-14)
format=$(command -v clang-format || command -v clang-format-14)
status=0

# Format: every tracked C++ source and header.
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! "$format" --dry-run -Werror "${sources[@]}"; then
  echo "lint: clang-format would change the files above" >&2
  status=1
fi

# Tidy: the listed folders' sources, as the build compiles them.
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi
mapfile -t tidy_sources < <(git ls-files "${tidy_folders[@]/%//*.cpp}")
log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf '%s\n' "${tidy_sources[@]}" |
  xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet >"$log" 2>&1 || true
pattern=': warning: \|: error: \|^Error while processing'
findings=$(grep -c "$pattern" "$log" || true)
if [ "$findings" -gt 0 ]; then
  grep -A3 "$pattern" "$log" >&2
  echo "lint: clang-tidy found $findings problem(s) in ${tidy_folders[*]}" >&2
  status=1
fi
exit "$status"
