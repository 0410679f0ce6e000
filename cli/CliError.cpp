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
  std::string cause = IoErrorMessage(error.Code);
  // Codes beyond the fixed table carry an errno that the system can name.
  if (error.Code > kOtherErrnoBase) cause += std::string(" (") + std::strerror(error.Code - kOtherErrnoBase) + ")";
  return shownName + ": " + std::string(Action(error.Operation)) + ": " + cause;
}

std::string DescribeErrno(const std::string& name, const std::string& what, int error) {
  return name + ": " + what + ": " + std::strerror(error);
}
