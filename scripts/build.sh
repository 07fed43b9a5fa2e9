#!/usr/bin/env bash
# build.sh <build-dir> [cmake options...]: configures every time (cheap, and changed options
# reach an existing build folder), then builds everything.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
cmake -S "$root" -B "$dir" -G Ninja --log-level=WARNING "$@"
cmake --build "$dir" --parallel "$(nproc)"
