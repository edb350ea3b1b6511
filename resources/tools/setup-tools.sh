#!/usr/bin/env bash
# Installs what the picture generator and the contact-sheet script need on Debian 12. The program's
# build does not run this: the generated PNGs are committed, so only whoever redraws them needs it.
# When everything is present it only checks and returns at once.
set -euo pipefail

packages=(python3 python3-pil librsvg2-bin fonts-dejavu-core)

# dpkg -s fails when any of them is not installed.
if ! dpkg -s "${packages[@]}" >/dev/null 2>&1; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo_cmd apt-get update -qq
    $sudo_cmd apt-get install -y -qq --no-install-recommends "${packages[@]}"
fi
