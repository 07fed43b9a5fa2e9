#!/usr/bin/env bash
# Installs what is missing, builds everything (benchmarks and fuzz targets included)
# with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
dir="${VELLORA_TEST_BUILD_DIR:-$root/build-test}"
CC=clang-14 CXX=clang++-14 "$root/scripts/build.sh" "$dir" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORA_SANITIZE=ON -DVELLORA_FUZZ=ON
cd "$dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
