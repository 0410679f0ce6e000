#include "common/GroupError.h"

#include <cstring>
#include <string_view>

#include "common/ShownText.h"
#include "common/Wording.h"

namespace {

std::string Action(std::string_view operation) {
  if (operation == "OpenForReading") return _("cannot open for reading");
  if (operation == "CreateForWriting") return _("cannot create");
  if (operation == "SkipBlanksAtEnd" || operation == "ReadBoundedText") return _("cannot read");
  if (operation == "Close") return _("cannot close");
  return _("cannot write");
}

}  // namespace

// The texts of the core's fixed table, marked here so that the catalogue
// holds them: the window shows them untranslated, quest-cli in the user's
// language.
const TIoMessage kIoErrorMessages[7] = {
    {2, N_("File not found")},          {3, N_("Invalid filename")},          {4, N_("Too many open files")},
    {5, N_("File access denied")},      {100, N_("Read beyond end of file")}, {101, N_("Disk full")},
    {106, N_("Invalid numeric input")},
};

std::string DescribeForUser(const IoError& error, const std::string& shownName) {
  // The fixed table's message, and in brackets what a bare number means.
  std::string cause = Wording(IoErrorMessage(error.Code).c_str());
  if (error.Code == kSharingViolation) cause += Format(" (%s)", _("held by another program"));
  if (error.Code == kDiskFull) cause += Format(" (%s)", _("disk full"));
  if (error.Code > kOtherErrnoBase) cause += Format(" (%s)", std::strerror(error.Code - kOtherErrnoBase));
  return ShownName(shownName) + ": " + Action(error.Operation) + ": " + cause;
}

std::string DescribeErrno(const std::string& name, const std::string& what, int error) {
  return ShownName(name) + ": " + what + ": " + std::strerror(error);
}
