#!/usr/bin/env bash
# Installs what is missing, then:
#  1. builds everything (benchmarks and fuzz targets included) with clang, AddressSanitizer and
#     UndefinedBehaviorSanitizer, and runs every test;
#  2. compiles the whole tree once more with GCC (Release, tests built, not run again), so that
#     both compilers stay free of warnings;
#  3. builds the album model and worker tests with ThreadSanitizer and runs them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
dir="${VELLORA_TEST_BUILD_DIR:-$root/build-test}"
jobs="$(nproc)"

echo "test.sh: clang with AddressSanitizer and UndefinedBehaviorSanitizer in $dir"
CC=clang-14 CXX=clang++-14 "$root/scripts/build.sh" "$dir" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORA_SANITIZE=ON -DVELLORA_FUZZ=ON
(cd "$dir" && ctest --output-on-failure --parallel "$jobs" --timeout 900)

echo "test.sh: GCC, Release, in $dir-gcc (compiled only)"
CC=gcc CXX=g++ "$root/scripts/build.sh" "$dir-gcc" -DCMAKE_BUILD_TYPE=Release

echo "test.sh: the album model and worker tests with ThreadSanitizer in $dir-tsan"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$dir-tsan" -G Ninja --log-level=WARNING \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORA_TSAN=ON -DVELLORA_BENCH=OFF
cmake --build "$dir-tsan" --parallel "$jobs" --target test_library
(cd "$dir-tsan" && ctest --output-on-failure --parallel "$jobs" --timeout 900 -R '^test_library\.')
