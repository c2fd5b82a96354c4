# Cross-builds for 64-bit ARM Linux with Debian's cross toolchain and the :arm64 libraries that
# multiarch installs beside the host's; the tests then run under qemu's user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
find_program(JB_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${JB_QEMU_AARCH64})

# pkg-config reads only the target's .pc files (and the architecture-independent ones).
# (/usr/local holds the .pc file that scripts/test-arm64.sh writes where a package lacks one.)
set(ENV{PKG_CONFIG_LIBDIR}
    "/usr/local/lib/aarch64-linux-gnu/pkgconfig:/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Libraries and packages are the target's; programs (javac, python) stay the host's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
