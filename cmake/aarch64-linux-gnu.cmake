# Cross-build for 64-bit ARM Linux (arm64: a Raspberry Pi 3, 4 or 5 with a
# 64-bit system) with Debian's g++-aarch64-linux-gnu; tests run under qemu-user.
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=<this file>
set(ORB_CROSS_TRIPLE aarch64-linux-gnu)
# The Debian architecture of the package.
set(ORB_DEBIAN_ARCH arm64)
set(ORB_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
