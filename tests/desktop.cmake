# The newcomer's path: the top-level scripts' build folder, the install and
# the Debian package. Not in the sanitizer build, whose programs are for
# testing only.
if(NOT KEL_SANITIZE AND NOT EMSCRIPTEN)
  add_test(NAME build_scripts COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/build_scripts.sh ${PROJECT_SOURCE_DIR})
  set_tests_properties(build_scripts PROPERTIES LABELS desktop)
  if(TARGET kelmorandite)
    add_test(NAME package COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
    set_tests_properties(package PROPERTIES SKIP_RETURN_CODE 77 LABELS desktop RUN_SERIAL ON)
  endif()
endif()
