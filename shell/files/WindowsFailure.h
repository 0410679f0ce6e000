#pragma once

#include <cstdint>

// The last failure of the Windows file seam on this thread: the errno it set
// and the system's own code (GetLastError) behind it, which IoError carries.
struct TWindowsFailure {
  int Errno = 0;
  std::uint32_t Code = 0;
};
TWindowsFailure& LastWindowsFailure();

// The nearest POSIX errno of a Windows error code, for the callers of the
// seam that test errno.
int ErrnoFromWindowsCode(std::uint32_t code);
