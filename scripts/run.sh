#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the default library.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release -DVELLORA_TESTS=OFF
exe="$root/build/bin/Vellora"
# Without a display the program itself says how to start it under Xvfb.
exec "$exe" "$@"
