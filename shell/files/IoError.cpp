/*
 * Turns a failure into a code, a one-line text and a place in the program image. System errors get
 * their code from IoCodeFromErrno. The constructor words the text once, through DescribeFailure
 * and IoErrorMessage.
 */
#include "shell/files/IoError.h"

#include <cerrno>
#include <cstdint>
#include <dlfcn.h>

// Text must stay declared last: DescribeFailure reads Code, Operation and FileName from this
// half-built object.
IoError::IoError(std::int32_t code, std::string operation, std::string fileName,
                 std::uint32_t where)
    : Code(code),
      Operation(std::move(operation)),
      FileName(std::move(fileName)),
      Where(where),
      Text(DescribeFailure(*this)) {}

std::string IoErrorMessage(std::int32_t code) {
  switch (code) {
    case kFileNotFound: return "File not found";
    case kInvalidFilename: return "Invalid filename";
    case kTooManyOpenFiles: return "Too many open files";
    case kFileAccessDenied: return "File access denied";
    case kReadBeyondEndOfFile: return "Read beyond end of file";
    case kRuntimeDiskFull: return "Disk full";
    case kInvalidNumericInput: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

std::string MessageWithFullStop(const std::string& message) {
  // The cast keeps bytes above 127 positive where char is signed, so a message ending in a
  // non-ASCII letter still gets its stop.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
    return message + ".";
  }
  return message;
}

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
    // EIO, 5 on Linux, becomes 1005 and so cannot pass for kFileAccessDenied.
    default: return kOtherErrnoBase + error;
  }
}

std::string DescribeFailure(const IoError& error) {
  return error.Operation + " \"" + error.FileName + "\": " + IoErrorMessage(error.Code);
}

std::uint32_t LocateInImage(const void* codeAddress) {
  auto address = reinterpret_cast<std::uintptr_t>(codeAddress);
#if QUEST_HAVE_DLADDR
  Dl_info info{};
  if (dladdr(codeAddress, &info) != 0 && info.dli_fbase != nullptr) {
    // The load base can change from run to run; the offset from it does not.
    address -= reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  }
#endif
  return static_cast<std::uint32_t>(address);
}
