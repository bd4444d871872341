# Cross-builds the Linux program for 64-bit ARM with Debian's cross compiler
# (package g++-aarch64-linux-gnu), against its cross C library. Programs of
# this build run here under qemu: Debian's qemu-user-static names its
# emulator qemu-aarch64-static, and where that package is gone (Debian 14),
# qemu-user installs a static one as qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
# The emulator, with the cross C library as the root of a program's loader
# and libraries.
find_program(VERBSCRIBE_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VERBSCRIBE_QEMU_AARCH64} -L /usr/${triple})

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
