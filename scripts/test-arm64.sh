#!/usr/bin/env bash
# Cross-builds the engine, the game and the tests for 64-bit ARM Linux (Debian's cross toolchain and
# the :arm64 libraries through multiarch) and runs every ctest test under qemu's user-mode emulator.
# Arguments go to ctest. Not part of the CI run: it takes several minutes (docs/android.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh

SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
arm_libs=(libsdl2-dev libsdl2-image-dev libtinyxml2-dev libpixman-1-dev libcurl4-openssl-dev
          libcpp-httplib-dev libmicrohttpd-dev libsqlite3-dev zlib1g-dev libgtest-dev libgmock-dev
          openjdk-17-jdk-headless)
missing=()
for p in crossbuild-essential-arm64 qemu-user-static; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
for p in "${arm_libs[@]}" libsdl2-mixer-2.0-0; do
  dpkg-query -W -f='${Status}' "$p:arm64" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p:arm64")
done
if [ ${#missing[@]} -gt 0 ]; then
  dpkg --print-foreign-architectures | grep -qx arm64 || $SUDO dpkg --add-architecture arm64
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

# SDL_mixer's development package for arm64 may not install beside the host's (its fluidsynth
# dependency); the runtime library does, and the header is the host's. A .pc file of our own then
# tells pkg-config where the library is.
if ! dpkg-query -W -f='${Status}' libsdl2-mixer-dev:arm64 2>/dev/null | grep -q 'install ok installed' &&
   ! DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq libsdl2-mixer-dev:arm64; then
  pc_dir=/usr/local/lib/aarch64-linux-gnu/pkgconfig
  $SUDO mkdir -p "$pc_dir"
  version=$(dpkg-query -W -f='${Version}' libsdl2-mixer-2.0-0:arm64 | sed 's/[+-].*//')
  $SUDO tee "$pc_dir/SDL2_mixer.pc" >/dev/null <<EOF
Name: SDL2_mixer
Description: SDL2_mixer runtime of the arm64 multiarch package
Version: $version
Requires: sdl2
Libs: -L/usr/lib/aarch64-linux-gnu -l:libSDL2_mixer-2.0.so.0
Cflags: -I/usr/include/SDL2
EOF
fi

cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j "${JOBS:-$(nproc)}"

game=build/arm64/juiceblade
echo "target: $(readelf -h "$game" | sed -n 's/^ *Class: *//p') $(readelf -h "$game" | sed -n 's/^ *Machine: *//p')," \
     "run as: $(build/arm64/emulated/juiceblade --version) under $(qemu-aarch64-static --version | head -n 1)"
start=$(date +%s)
status=0
ctest --test-dir build/arm64 -j "$(nproc)" --output-on-failure "$@" || status=$?
echo "ctest under emulation: $(( $(date +%s) - start )) s, exit status $status"
exit "$status"
