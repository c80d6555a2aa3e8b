# The browser build, configured with Emscripten's toolchain (./web.sh does it):
# the headless runner for node, and the page's program. Included from the
# top-level CMakeLists.txt before the subsystems.
#
# Emscripten has no libpng, zlib or SDL2 of its own here (its ports would be
# downloaded), so the build-time tools run natively: KEL_HOST_BUILD names a
# native build of this project holding tools/font_converter, tools/make_icon
# and kelmorandite-replay (the runner whose results the browser build's must
# equal).
set(KEL_HOST_BUILD "" CACHE PATH "A native build folder with the build-time tools and the runner")
foreach(tool tools/font_converter tools/make_icon kelmorandite-replay)
  if(NOT EXISTS "${KEL_HOST_BUILD}/${tool}")
    message(FATAL_ERROR "KEL_HOST_BUILD must name a native build holding ${tool} (./web.sh makes one)")
  endif()
endforeach()
add_executable(font_converter IMPORTED)
set_target_properties(font_converter PROPERTIES IMPORTED_LOCATION ${KEL_HOST_BUILD}/tools/font_converter)

set(KEL_WINDOW OFF CACHE BOOL "" FORCE)
set(KEL_BENCH OFF CACHE BOOL "" FORCE)
set(KEL_FUZZ OFF CACHE BOOL "" FORCE)

# The program ends by unwinding to main, through frames that the page's
# build also suspends and resumes (Asyncify): Emscripten's own exception
# catching is the form that works with both, in every object of the build.
add_compile_options(-sDISABLE_EXCEPTION_CATCHING=0)
add_link_options(-sDISABLE_EXCEPTION_CATCHING=0 -sEXIT_RUNTIME=1)

# Link-time optimization across the whole program: the browser build's
# runner runs its frames about a quarter faster, and the site stays within
# its 400 KB.
add_compile_options(-flto)
add_link_options(-flto)

# WebAssembly's bulk memory instructions: the frame's page copy and clears
# become one instruction each, where without them a copy goes out to
# JavaScript and a clear is a loop. The page's frame work is about a fifth
# less; every current browser has them (a browser without them refuses the
# module, and the page says so).
add_compile_options(-mbulk-memory)
add_link_options(-mbulk-memory)

# Emscripten's JavaScript optimizer, run at link time, finds its parser
# (acorn) among Debian's node modules only when told where they are.
set(KEL_NODE_PATH "/usr/share/nodejs" CACHE PATH "Where node finds the modules Emscripten's optimizer needs")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${KEL_NODE_PATH})

# xxHash's header from the build machine, alone in a folder of its own (the
# browser build must not see the rest of the system's headers); the picture
# hash compiles it header-only.
find_file(KEL_HOST_XXHASH_HEADER xxhash.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          DOC "xxHash's header on the build machine (Debian's libxxhash-dev)")
if(NOT KEL_HOST_XXHASH_HEADER)
  message(FATAL_ERROR "xxhash.h not found: install Debian's libxxhash-dev package")
endif()
configure_file(${KEL_HOST_XXHASH_HEADER} ${CMAKE_BINARY_DIR}/host-include/xxhash.h COPYONLY)
set(KEL_XXHASH_INCLUDE_DIR ${CMAKE_BINARY_DIR}/host-include CACHE PATH "Folder holding xxHash's xxhash.h" FORCE)
