# Cross build for 64-bit Windows with Debian's MinGW-w64 cross compiler, the
# variant with POSIX threads (std::thread and std::mutex need it):
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
#         -DQUEST_CORE_ONLY=ON
#   cmake --build build-windows
#
# The processor is the same x86-64 as here, so the generator is the x87
# unit's, as on Linux. The file seam, the clock and the location of a
# failure are Windows's own (the *Windows.cpp files beside the POSIX ones).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Headers and libraries of the target only, never the host's.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/x86_64-w64-mingw32/lib/pkgconfig")

# One file per program: the C++ library, libgcc and the threads library
# linked in, so that no DLL has to stand beside the .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The Windows programs run here under Wine; Debian installs its loader
# outside PATH.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
