#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the default library.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release -DVELLORA_TESTS=OFF
exe="$root/build/bin/Vellora"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found. To run Vellora without a desktop, start it under Xvfb:"
    echo "    xvfb-run -a -s '-screen 0 1280x800x24' $exe"
    exit 1
fi
exec "$exe" "$@"
