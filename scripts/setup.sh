#!/usr/bin/env bash
# Installs every system package the program, its tests and its benchmarks need on Debian 12.
# Idempotent: when everything is present it only checks and returns at once.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libgl-dev
    libsqlite3-dev libpq-dev postgresql-15 libpcre2-dev liblua5.4-dev libsodium-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev clang-format
    fonts-dejavu-core fonts-liberation2 fontconfig
    qt6-charts-dev libqt6opengl6-dev poppler-utils
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    xvfb xauth imagemagick openbox xdotool sqlite3 x11-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo_cmd apt-get update -qq
    $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
