# Builds for 64-bit ARM Linux with Debian's cross compilers and the target's multiarch libraries
# (the :arm64 packages, under /usr/lib/aarch64-linux-gnu, which the library architecture below
# makes every find_* look in); programs built here run under user-mode emulation, so CTest runs
# the test programs through the emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the target")

find_program(SWINGSHOT_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SWINGSHOT_QEMU_AARCH64})
