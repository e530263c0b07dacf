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

# The cross libstdc++ names no version (its shlibs file has none, and it has
# no symbols file), where a native build gets one from libstdc++6's symbols
# file: the release that brought the newest version node of libstdc++.so.6
# the program needs. The same nodes, looked up in the build machine's own
# libstdc++6 symbols file, give the ARM package that version.
execute_process(
  COMMAND ${CPACK_ORB_CROSS_TRIPLE}-objdump -p ${CPACK_ORB_PROGRAM}
  OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
execute_process(
  COMMAND dpkg-query --control-path libstdc++6 symbols
  OUTPUT_VARIABLE symbols_file RESULT_VARIABLE failed_query OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed OR failed_query OR NOT EXISTS "${symbols_file}")
  message(FATAL_ERROR "no version for libstdc++6 (${arch}): objdump or libstdc++6's symbols file missing")
endif()
string(REGEX MATCH "required from libstdc\\+\\+\\.so\\.6:\n(  +0x[^\n]*\n)+" needed "${headers}")
string(REGEX MATCHALL "(GLIBCXX|CXXABI)_[0-9.]+" nodes "${needed}")
file(STRINGS ${symbols_file} node_lines REGEX "^ (GLIBCXX|CXXABI)_[0-9.]+@")
set(newest "")
foreach(node IN LISTS nodes)
  foreach(line IN LISTS node_lines)
    if(line MATCHES "^ ${node}@${node} ([0-9.]+)$")
      if(newest STREQUAL "" OR CMAKE_MATCH_1 VERSION_GREATER newest)
        set(newest ${CMAKE_MATCH_1})
      endif()
    endif()
  endforeach()
endforeach()
if(newest STREQUAL "")
  message(FATAL_ERROR "no version for libstdc++6 (${arch}) from ${symbols_file}")
endif()
string(REGEX REPLACE "libstdc\\+\\+6(,|$)" "libstdc++6 (>= ${newest})\\1" found "${found}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${found}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
