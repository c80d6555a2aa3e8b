# Cross build for 64-bit ARM on a Debian machine of another processor:
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# with Debian's g++-aarch64-linux-gnu, qemu-user and the :arm64 -dev packages
# of multiarch (tools/packages.sh). The programs run under
#   qemu-aarch64 PROGRAM...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Multiarch keeps the arm64 libraries in /usr/lib/aarch64-linux-gnu, beside
# the build machine's own, not under a root of their own: the library
# architecture is what points find_package there.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Debian's wrapper hands pkg-config the arm64 .pc files; the plain one would
# give the cross compiler the build machine's include folders.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config of the arm64 libraries")
# The build-time tools (the font converter, the icon maker) are built for
# aarch64 too, and run under the emulator; no build for the build machine is
# needed beside this one. The emulator takes the loader the programs name,
# /lib/ld-linux-aarch64.so.1, from libc6:arm64, which came with the libraries.
# Not -L /usr/aarch64-linux-gnu: that loader belongs to the cross compiler's
# own C library, a different build, yet finds libc.so.6 of libc6:arm64
# through the shared ld.so.cache; the two disagree on the loader's data, and
# the first thread started (a video's encoder) never returns.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
