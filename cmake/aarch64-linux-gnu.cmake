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

# Programs linked statically, libcrypto included: they need no loader or
# library of the target at run time, so they run as they are on any 64-bit
# ARM Linux, whatever its C library, and under qemu-user with or without a
# -L prefix. (Linked dynamically, qemu with the cross toolchain's sysroot
# pairs that sysroot's loader with the multiarch C library that
# libcrypto:arm64 brings, and the pair hangs in the first pthread_create.)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(OPENSSL_USE_STATIC_LIBS TRUE)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
