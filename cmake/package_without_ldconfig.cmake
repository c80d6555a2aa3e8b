# Run by cpack after it made the Debian package (CPACK_POST_BUILD_SCRIPTS):
# takes out the postinst and postrm that CPack writes for any shared object
# under /usr/lib. Ours are the program's own modules in /usr/lib/kelmorandite,
# opened by path and never looked up by the dynamic loader, so ldconfig has
# nothing to do for them; and a postrm would keep a removed package on
# dpkg's books ("rc") until it is purged.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  foreach(script postinst postrm)
    if(NOT EXISTS "${tree}/DEBIAN/${script}")
      continue()
    endif()
    file(STRINGS "${tree}/DEBIAN/${script}" lines REGEX "." ENCODING UTF-8)
    list(FILTER lines EXCLUDE REGEX "^[ \t]*(#!/bin/sh|set -e|ldconfig|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then|fi)$")
    if(lines)
      message(FATAL_ERROR "the package's ${script} does more than call ldconfig: ${lines}")
    endif()
    file(REMOVE "${tree}/DEBIAN/${script}")
  endforeach()
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build "${tree}" "${package}" OUTPUT_QUIET
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
