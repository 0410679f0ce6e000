#pragma once

#include <cstdint>
#include <exception>
#include <string>

// IoError is the failure of one text-channel operation. It carries the code
// (an operating-system code mapped as below, or the channel's own 103/104/105),
// and what is needed to tell the user where it happened. The message text is
// chosen by the code alone; how the failure is shown is up to the reporter.
struct IoError : std::exception {
  std::int32_t Code = 0;
  std::string Operation;    // the channel operation that failed, e.g. "OpenForReading"
  std::string FileName;     // the channel's file name, as given when opening
  std::uint32_t Where = 0;  // locates the failure in the program image

  IoError(std::int32_t code, std::string operation, std::string fileName, std::uint32_t where);
  const char* what() const noexcept override { return Text.c_str(); }

 private:
  std::string Text;
};

// Codes that the channels produce themselves or take over from the system,
// and the three that only the message table knows.
enum : std::int32_t {
  kFileNotFound = 2,           // ENOENT
  kInvalidFilename = 3,        // ENOTDIR, ENAMETOOLONG
  kTooManyOpenFiles = 4,       // EMFILE, ENFILE
  kFileAccessDenied = 5,       // EACCES, EPERM, EROFS, EISDIR
  kSharingViolation = 32,      // another program holds a lock on the file
  kReadBeyondEndOfFile = 100,  // in the message table only: nothing here reads past the end
  kRuntimeDiskFull = 101,      // in the message table only: a full disk arrives as kDiskFull
  kChannelNotOpen = 103,       // Flush or Close on a channel that is not open
  kNotOpenForReading = 104,    // a read on a channel not open for reading
  kNotOpenForWriting = 105,    // a write on a channel not open for writing
  kInvalidNumericInput = 106,  // in the message table only: no channel converts numbers
  kDiskFull = 112,             // ENOSPC, EDQUOT
  kOtherErrnoBase = 1000,      // any other errno e is reported as 1000 + e
};

// The message of the fixed table: "File not found", ..., "I/O error %d".
std::string IoErrorMessage(std::int32_t code);

// The message as an error box shows it: a full stop is appended when the
// message is not empty and its last character sorts after ".".
std::string MessageWithFullStop(const std::string& message);

// Maps a POSIX errno onto the codes above; never collides with the table.
// On Windows the code is the system's own (GetLastError) when the error is
// the one the file seam set for its last failure, and the nearest Windows
// code for an errno the program set itself.
std::int32_t IoCodeFromErrno(int error);

// "OpenForReading \"massiv2.txt\": File not found": the one line that names
// what the fatal report does not.
std::string DescribeFailure(const IoError& error);

// Eight upper-case hex digits of a code address relative to the image it
// belongs to, so that the same failure gives the same figure at every run.
std::uint32_t LocateInImage(const void* codeAddress);

// The address the calling function returns to, for LocateInImage; none
// where the target cannot tell (WebAssembly), and the report then says 0.
#if defined(__wasm__)
#define QUEST_RETURN_ADDRESS() nullptr
#else
#define QUEST_RETURN_ADDRESS() __builtin_return_address(0)
#endif
