#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and benchmarks need (skips what is present).
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config
      libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libtinyxml2-dev
      libpixman-1-dev libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev libmicrohttpd-dev libsqlite3-dev zlib1g-dev
      libgtest-dev libgmock-dev libbenchmark-dev default-jdk-headless xvfb xdotool jq time)
# OpenGL ES 2 and EGL on Mesa, for windows drawn with --renderer gles2 (also under Xvfb).
pkgs+=(libegl1 libgles2 libegl-mesa0 libgl1-mesa-dri)
# Level tool and armature generator: numpy and PIL for /usr/bin/python3, Tiled for the maps' round trip.
pkgs+=(python3-numpy python3-pil tiled)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
