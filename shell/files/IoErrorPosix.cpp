#include "shell/files/IoError.h"

#include <cerrno>
#include <cstdint>
#include <dlfcn.h>

// The POSIX side of IoError: errno onto the table's codes, and addresses
// relative to the image found by the dynamic loader.

std::int32_t IoCodeFromErrno(int error) {
  switch (error) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return kInvalidFilename;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kFileAccessDenied;
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    default: return kOtherErrnoBase + error;
  }
}

std::uint32_t LocateInImage(const void* codeAddress) {
  auto address = reinterpret_cast<std::uintptr_t>(codeAddress);
#if QUEST_HAVE_DLADDR
  Dl_info info{};
  if (dladdr(codeAddress, &info) != 0 && info.dli_fbase != nullptr) {
    address -= reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  }
#endif
  return static_cast<std::uint32_t>(address);
}
