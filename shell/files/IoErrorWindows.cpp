// The Windows side of IoError: the system's own codes, which the table was
// written for, and addresses relative to the module that holds them.
#include "shell/files/IoError.h"

#include <windows.h>

#include <cerrno>
#include <cstdint>

#include "shell/files/WindowsFailure.h"

std::int32_t IoCodeFromErrno(int error) {
  const TWindowsFailure& failure = LastWindowsFailure();
  if (failure.Code != 0 && failure.Errno == error) return static_cast<std::int32_t>(failure.Code);
  // An errno the program set itself (a write that took no byte is a full disk).
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG: return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EAGAIN: return ERROR_SHARING_VIOLATION;
    case ENOSPC: return ERROR_DISK_FULL;
    default: return kOtherErrnoBase + error;
  }
}

std::uint32_t LocateInImage(const void* codeAddress) {
  auto address = reinterpret_cast<std::uintptr_t>(codeAddress);
  HMODULE module = nullptr;
  if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(codeAddress), &module) &&
      module != nullptr) {
    address -= reinterpret_cast<std::uintptr_t>(module);
  }
  return static_cast<std::uint32_t>(address);
}
