#!/usr/bin/env bash
# Installs the Debian packages the project needs; does nothing when all are present.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ clang-14 libclang-rt-14-dev pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
    libjpeg62-turbo-dev libpng-dev libtiff-dev libgif-dev libopenjp2-7-dev
    libarchive-dev libsdl2-mixer-dev fluid-soundfont-gm
    xdg-utils shared-mime-info desktop-file-utils
    fonts-arphic-uming fonts-arphic-ukai fonts-wqy-zenhei fonts-dejavu-core fonts-noto-cjk
    qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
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
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
