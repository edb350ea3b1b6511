#!/usr/bin/env bash
# Builds the program and starts it in the current folder (the database file lives there).
set -euo pipefail
here="$(pwd)"
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DREG_BUILD_TESTS=OFF
cmake --build "$top/build-release"
cd "$here"
exec "$top/build-release/associates" "$@"
