#!/usr/bin/env bash
# Installs the Debian packages kvxdesk needs to build, test and run; installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6opengl6-dev
  qt6-l10n-tools qt6-translations-l10n libgl-dev
  libzint-dev libfreexl-dev libsodium-dev libbenchmark-dev
  libsqlite3-dev
  libxlsxwriter-dev libzip-dev
  postgresql
  fonts-wqy-zenhei xvfb xauth
  python3 python3-xlwt python3-openpyxl
  dpkg-dev
  time sqlite3
  cups printer-driver-cups-pdf poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
