# Cross-compiles for 64-bit ARM Linux (arm64: the phones that run Linux) with Debian's cross
# compilers (crossbuild-essential-arm64), against a sysroot of Debian's arm64 packages:
# LUMBORA_SYSROOT, made by tools/cross-test.sh. What the build makes runs under qemu's user-mode
# emulation (qemu-user-static): tests, and build steps that run a tool of the build, start it
# through CMAKE_CROSSCOMPILING_EMULATOR, so no binfmt registration is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(LUMBORA_SYSROOT "" CACHE PATH "The arm64 sysroot (tools/cross-test.sh makes one)")
if(NOT IS_DIRECTORY "${LUMBORA_SYSROOT}/usr/include")
  message(FATAL_ERROR "LUMBORA_SYSROOT (${LUMBORA_SYSROOT}) is not a sysroot: "
                      "tools/cross-test.sh arm64 makes one")
endif()
# The compiler checks CMake builds in projects of their own read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LUMBORA_SYSROOT)

set(CMAKE_SYSROOT ${LUMBORA_SYSROOT})
# Libraries, headers and CMake packages only from the sysroot; programs from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR}
    "${LUMBORA_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${LUMBORA_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${LUMBORA_SYSROOT})

# -L: the emulated program's loader and libraries come from the sysroot.
find_program(LUMBORA_QEMU NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LUMBORA_QEMU} -L ${LUMBORA_SYSROOT})
