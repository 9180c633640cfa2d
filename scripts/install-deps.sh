#!/usr/bin/env bash
# Installs the Debian packages the game builds on, only those that are missing.
# Safe to run again and again: with everything present it touches nothing.
set -euo pipefail

packages=(
  build-essential cmake make pkg-config
  libsqlite3-dev
  libenet-dev libflatbuffers-dev flatbuffers-compiler
  libhiredis-dev libssl-dev redis-server
  libbullet-dev librecast-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgl-dev libegl-dev libgles-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libstb-dev fonts-dejavu-core glslang-tools xvfb xauth
  clang-14 libclang-rt-14-dev libfuzzer-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# A fresh machine has no package lists yet; refresh them once when an install cannot find a package.
if ! "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${as_root[@]}" apt-get update
  "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
