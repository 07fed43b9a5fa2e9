#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the default library.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# A desktop program needs a display: say so before minutes of building, not after.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no graphical display (DISPLAY is not set). Start Vellora on your desktop, or on a"
    echo "virtual display:  xvfb-run -a -s '-screen 0 1280x800x24' bash $root/scripts/run.sh"
    exit 1
fi >&2
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release -DVELLORA_TESTS=OFF
exec "$root/build/bin/Vellora" "$@"
