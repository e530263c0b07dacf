# What the ARM toolchain files share: Debian's cross compiler for the triple
# ORB_CROSS_TRIPLE, its libraries in /usr/<triple>, and the programs built run
# by qemu-user with that folder as their root of libraries (no binfmt needed).
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER   ${ORB_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ORB_CROSS_TRIPLE}-g++)
set(CMAKE_AR           ${ORB_CROSS_TRIPLE}-gcc-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       ${ORB_CROSS_TRIPLE}-gcc-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP        ${ORB_CROSS_TRIPLE}-strip CACHE FILEPATH "")

# Headers and libraries of the target only, so that find_package(GTest)
# cannot take the build machine's libgtest.
set(CMAKE_FIND_ROOT_PATH /usr/${ORB_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# try_run(), add_test() and gtest_discover_tests() run the programs through
# qemu; CMakeLists.txt hands the same command to the end-to-end tests.
set(CMAKE_CROSSCOMPILING_EMULATOR ${ORB_CROSS_QEMU} -L /usr/${ORB_CROSS_TRIPLE})
