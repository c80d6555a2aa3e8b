# The window's tests (sdl_*_test.cpp) link the SDL backend. In a build without
# the window (KEL_WINDOW=OFF) they compile to empty binaries.
file(GLOB kel_sdl_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sdl_*_test.cpp)
foreach(source ${kel_sdl_test_sources})
  get_filename_component(name ${source} NAME_WE)
  if(TARGET kel_sdl)
    target_link_libraries(${name} PRIVATE kel_sdl)
  else()
    target_compile_definitions(${name} PRIVATE KEL_NO_WINDOW=1)
  endif()
endforeach()
