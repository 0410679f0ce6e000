/*
 * Turns an I/O code into readable text, which the constructor stores so that what() only returns
 * it.
 */
#include "shell/files/IoError.h"

#include <cstdint>

// Text must stay declared last: DescribeFailure reads the other members through *this.
IoError::IoError(std::int32_t code, std::string operation, std::string fileName, std::uint32_t where)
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
    // Takes kDiskFull too: 112 gives "I/O error 112".
    default: return "I/O error " + std::to_string(code);
  }
}

std::string MessageWithFullStop(const std::string& message) {
  // Unsigned, so bytes from 128 up also sort after "."; "!" (33) sorts before it and gets no stop.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
    return message + ".";
  }
  return message;
}

std::string DescribeFailure(const IoError& error) {
  return error.Operation + " \"" + error.FileName + "\": " + IoErrorMessage(error.Code);
}
