#include "cli/CliError.h"

#include <cstring>
#include <string_view>

namespace {

std::string_view Action(std::string_view operation) {
  if (operation == "OpenForReading") return "cannot open for reading";
  if (operation == "CreateForWriting") return "cannot create";
  if (operation == "SkipBlanksAtEnd" || operation == "ReadBoundedText") return "cannot read";
  if (operation == "Close") return "cannot close";
  return "cannot write";
}

}  // namespace

std::string DescribeForUser(const IoError& error, const std::string& shownName) {
  // The fixed table's message, and in brackets what a bare number means.
  std::string cause = IoErrorMessage(error.Code);
  if (error.Code == kSharingViolation) cause += " (held by another program)";
  if (error.Code == kDiskFull) cause += " (disk full)";
  if (error.Code > kOtherErrnoBase) cause += std::string(" (") + std::strerror(error.Code - kOtherErrnoBase) + ")";
  return shownName + ": " + std::string(Action(error.Operation)) + ": " + cause;
}

std::string DescribeErrno(const std::string& name, const std::string& what, int error) {
  return name + ": " + what + ": " + std::strerror(error);
}
