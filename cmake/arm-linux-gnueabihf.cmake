# Cross-build for 32-bit ARM Linux (armhf: Raspberry Pi OS, 32-bit) with
# Debian's g++-arm-linux-gnueabihf; tests run under qemu-user.
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=<this file>
set(ORB_CROSS_TRIPLE arm-linux-gnueabihf)
# The Debian architecture of the package.
set(ORB_DEBIAN_ARCH armhf)
set(ORB_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
set(CMAKE_SYSTEM_PROCESSOR arm)
