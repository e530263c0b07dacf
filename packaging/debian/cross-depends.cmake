# Read by cpack for a package cross-built for ARM. dpkg-shlibdeps finds the
# libraries in /usr/<triple>/lib, which belong to Debian's cross packages
# (libc6-arm64-cross, ...) and name the target's packages oddly ("libc6:arm64",
# "libgcc-s1-arm64-cross"): the Depends is its result in the target's own names.
if(NOT CPACK_ORB_CROSS_TRIPLE)
  return()
endif()
set(arch ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
set(work ${CPACK_ORB_BINARY_DIR}/cross-depends)
file(REMOVE_RECURSE ${work})
file(WRITE ${work}/debian/control "Source: orbstats\n\nPackage: orbstats\nArchitecture: any\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${arch}
          dpkg-shlibdeps -l/usr/${CPACK_ORB_CROSS_TRIPLE}/lib -O ${CPACK_ORB_PROGRAM}
  WORKING_DIRECTORY ${work}
  OUTPUT_VARIABLE found ERROR_VARIABLE complaints RESULT_VARIABLE failed
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed OR NOT found MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps for ${arch} failed: ${complaints}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" found "${found}")
string(REPLACE ":${arch}" "" found "${found}")
string(REPLACE "-${arch}-cross" "" found "${found}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${found}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
