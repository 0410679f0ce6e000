# Cross build for 64-bit ARM (aarch64) with Debian's cross compiler and the
# target's libraries from Debian's multiarch packages (libssl-dev:arm64):
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#   cmake --build build-aarch64 --target quest-cli
#
# There is no x87 unit there, so the build uses the portable generator. The
# project's own flags (-fno-fast-math -ffp-contract=off) apply unchanged; the
# latter matters here, where GCC would otherwise fuse multiply-adds.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries from /usr/lib/aarch64-linux-gnu, never the host's; headers and
# CMake packages that are the same for every architecture (CLI11) from /usr.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")

# Test programs run under qemu-user with the target's loader and libraries
# from Debian's multiarch packages (libc6:arm64, libstdc++6:arm64), never
# the cross toolchain's sysroot: libcrypto:arm64 brings the multiarch C
# library with it, and the sysroot's loader with the multiarch C library
# hangs in the first pthread_create.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
