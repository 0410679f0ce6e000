#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "shell/files/IoError.h"

// GroupError is every failure that the companion reports to the user: one line
// that names the file and the cause. The commands throw it; main prints it.
struct GroupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A request that cannot be carried out as given (a range upside down, a file
// that would be overwritten, a folder that cannot be written): found before
// anything is written, and reported with exit code 2.
struct GroupUsageError : GroupError {
  using GroupError::GroupError;
};

// A file that is whole and in its place, but whose folder could not be made
// durable: the work is done, only a power cut may undo it.
struct NotDurable : GroupError {
  using GroupError::GroupError;
};

// "data/massiv2.txt: cannot open for reading: File not found", from a failed
// channel operation. shownName replaces the channel's file name, so that a
// temporary sheet is reported under the name it was going to get. The name
// is shown as ShownName shows it: a file name cannot forge a line.
std::string DescribeForUser(const IoError& error, const std::string& shownName);

// The same for a failed system call: "out/01.txt: cannot create: Permission denied".
std::string DescribeErrno(const std::string& name, const std::string& what, int error);

// The core's fixed messages by code, as quest-cli's catalogue holds them: the
// window shows them as they are, quest-cli in the user's language.
struct TIoMessage {
  std::int32_t Code;
  const char* Text;
};
extern const TIoMessage kIoErrorMessages[7];
