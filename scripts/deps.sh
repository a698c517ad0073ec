#!/usr/bin/env bash
# Installs the Debian packages the suite builds and tests with, skipping those already present.
set -euo pipefail
pkgs=(cmake ninja-build ccache g++ clang libclang-rt-14-dev pkg-config python3
      qt6-base-dev qt6-base-dev-tools libsdl2-dev libsdl2-mixer-dev zlib1g-dev libjpeg62-turbo-dev
      libgtest-dev libgmock-dev libbenchmark-dev libgif-dev libpng-dev liblua5.4-dev
      qtkeychain-qt6-dev libsecret-1-0 dbus gnome-keyring
      qt6-translations-l10n fonts-dejavu-core xvfb xauth xdotool imagemagick twm trayer)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
