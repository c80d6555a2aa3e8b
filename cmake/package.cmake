# The Debian package: `cpack --config build/CPackConfig.cmake -B DIR` makes
# DIR/kelmorandite_VERSION_ARCH.deb from what cmake/install.cmake installs.
# Its dependencies are the shared libraries the programs link, found by
# dpkg-shlibdeps, so they name the Debian release the package is built on.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelmorandite)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TARVEK MERELLAN")
set(CPACK_PACKAGE_CONTACT "TARVEK MERELLAN <tarvekm@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D object viewer from the days of EGA, in a window")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A small DOS-era 3D demo viewer: after a help screen and a star-field intro,\n\
the mouse turns, zooms and pans a sphere of points, a flat sheet of points and\n\
a rippling line carpet, in the 640 x 350 picture and 16 colours of an EGA card.\n\
Includes kelmorandite-replay, which runs scripted sessions without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/kelmorandite")
# A cross build packages for the processor it built for, named as Debian
# names it (aarch64-linux-gnu is arm64), not for the build machine's.
if(CMAKE_CROSSCOMPILING AND NOT EMSCRIPTEN)
  find_program(KEL_DPKG_ARCHITECTURE dpkg-architecture DOC "Debian's dpkg-architecture (package dpkg-dev)" REQUIRED)
  execute_process(COMMAND ${KEL_DPKG_ARCHITECTURE} --host-type ${CMAKE_LIBRARY_ARCHITECTURE} --query DEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
include(CPack)
