#!/usr/bin/env bash
# Installs what the build needs on Debian 12, only when something is missing. Idempotent.
set -euo pipefail
PKGS=(g++ cmake make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
      libbox2d-dev nlohmann-json3-dev libsqlite3-dev libgtest-dev libbenchmark-dev
      fonts-dejavu-core xvfb xauth python3)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
