# The files whose code changes with the processor (the picture hash with its
# 32-byte half, the display, the window's picture painter) compiled for every
# x86-64 level, warnings as errors, so that whatever -march a user builds
# with meets no assertion or warning the ordinary build never sees. Objects
# only, built on request: cmake --build build --target kel_x86_levels
set(kel_x86_level_sources picture_hash.cpp picture_hash_avx2.cpp ${PROJECT_SOURCE_DIR}/machine/display.cpp
                          sdl/picture_painter.cpp)
add_custom_target(kel_x86_levels)
foreach(level x86-64 x86-64-v2 x86-64-v3 x86-64-v4)
  string(REPLACE "-" "_" target kel_level_${level})
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${kel_x86_level_sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_include_directories(${target} SYSTEM PRIVATE ${KEL_XXHASH_INCLUDE_DIR})
  target_compile_definitions(${target} PRIVATE KEL_HASH_AVX2)
  kel_warnings(${target})
  target_compile_options(${target} PRIVATE -march=${level} -Werror)
  add_dependencies(kel_x86_levels ${target})
endforeach()
