#!/usr/bin/env bash
# Installs the Debian packages the project needs; does nothing when all are present.
# One line per phase; apt's own output goes to a log file ($VELLORA_DEPS_LOG).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
log="${VELLORA_DEPS_LOG:-$root/build/install-deps.log}"

PACKAGES=(
    # building
    cmake ninja-build g++ clang-14 libclang-rt-14-dev pkg-config
    qt6-base-dev qt6-base-dev-tools
    libjpeg62-turbo-dev libpng-dev libtiff-dev libgif-dev libopenjp2-7-dev
    libarchive-dev libsdl2-mixer-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # running: windows on X, the MIDI music's instruments, the shell file type and mail
    qt6-qpa-plugins fluid-soundfont-gm
    xdg-utils shared-mime-info desktop-file-utils
    fonts-arphic-uming fonts-arphic-ukai fonts-wqy-zenhei fonts-dejavu-core fonts-noto-cjk
    qt6-translations-l10n
    # packaging: the .deb's library dependencies
    dpkg-dev file
    # the tests on a virtual display: input, screenshots
    imagemagick xvfb xauth xdotool
    libjpeg-turbo-progs libvips-tools
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
mkdir -p "$(dirname "$log")"
: >"$log"

phase() {
    local what="$1"; shift
    echo "install-deps: $what"
    if ! "$@" >>"$log" 2>&1; then
        echo "install-deps: failed; the last lines of $log:" >&2
        tail -n 20 "$log" >&2
        exit 1
    fi
}

phase "updating the package lists" $SUDO apt-get update
phase "installing ${#missing[@]} packages (${missing[*]}); log: $log" \
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
echo "install-deps: done"
