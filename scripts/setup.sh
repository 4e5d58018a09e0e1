#!/usr/bin/env bash
# Installs what building and testing need on a Debian 12 machine; installs
# nothing when everything is already there.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libcli11-dev
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  xvfb xauth fonts-dejavu-core fonts-noto-cjk
  util-linux
  ser2net
  python3
  nlohmann-json3-dev
  qt6-svg-dev dpkg-dev desktop-file-utils appstream man-db
  lintian
  libtomlplusplus-dev
  python3-dev pybind11-dev python3-pytest
  nettle-dev nlohmann-json3-dev libsystemd-dev
  python3-jsonschema
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# A package left half configured by an earlier, interrupted install makes
# apt-get and dpkg refuse every install (ours, and the package's own test)
# until dpkg has finished that work.
if [ -n "$(dpkg --audit 2>/dev/null)" ]; then
  echo "Finishing an interrupted package installation first"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" dpkg --configure -a
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
