#!/usr/bin/env bash
# Installs every Debian package the module needs to build, test and run.
# Checks the whole list first, so a package installed by hand on one machine
# cannot hide a missing line here: only what dpkg does not know is fetched.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
  libpq-dev postgresql-15 postgresql-15-orafce
  libqpdf-dev libxlsxwriter-dev zlib1g-dev libjpeg-dev libpcre2-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils fonts-liberation fontconfig unzip xvfb xauth
  qt6-translations-l10n cups-client
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1 || ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "deps: these packages are missing and installing them needs root or sudo: ${missing[*]}" >&2
    exit 1
  fi
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
