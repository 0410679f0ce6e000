/*
 * Draws a task sheet by running the core without a window, either into a file or into memory. For
 * a file, the sheet is drafted under a temporary name beside its target, optionally synced, and
 * placed under its final name only once it is complete. For memory, the same run goes through a
 * file system that diverts one reserved name into a string, so both ways share the drawing code.
 * Failures the core returns become GroupError, worded for the user.
 */
#include "group/SheetIssuer.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "group/FilesInMemory.h"
#include "common/GroupError.h"
#include "common/ShownText.h"
#include "group/Interruption.h"
#include "group/Placement.h"
#include "sheet/SheetRun.h"
#include "common/Wording.h"

namespace {

// The sheet goes to memory; everything else, the reference files among it,
// to the file system given.
class TMemorySheetFileSystem : public TFilesInFront {
 public:
  // Matched as plain text against the path being opened, so RedrawSheet has to pass this same name
  // as the sheet's path for the output to be caught.
  static constexpr const char* kName = N_("(redrawn sheet)");

  using TFilesInFront::TFilesInFront;

  int OpenForWriting(const char* path) override {
    if (std::string_view(path) != kName) return Behind.OpenForWriting(path);
    // Later calls carry only a descriptor, so this number is what tells the sheet's writes from
    // those meant for Behind.
    Handle = NewMemoryDescriptor();
    return Handle;
  }
  int Lock(int fd, bool exclusive) override { return fd == Handle ? 0 : Behind.Lock(fd, exclusive); }
  int Truncate(int fd) override {
    if (fd != Handle) return Behind.Truncate(fd);
    Bytes.clear();
    return 0;
  }
  ssize_t Write(int fd, const void* buffer, std::size_t size) override {
    if (fd != Handle) return Behind.Write(fd, buffer, size);
    Bytes.append(static_cast<const char*>(buffer), size);
    return static_cast<ssize_t>(size);
  }
  int Close(int fd) override {
    if (fd != Handle) return Behind.Close(fd);
    // Only the descriptor is forgotten; Bytes stays, because Contents is read after the core has
    // closed the sheet.
    Handle = -1;
    return 0;
  }
  // A file of its own, which no reference file is.
  int Identify(const char* path, TFileIdentity& identity) override {
    if (std::string_view(path) != kName) return Behind.Identify(path, identity);
    identity = {};
    return 0;
  }
  int IdentifyOpen(int fd, TFileIdentity& identity) override {
    if (fd != Handle) return Behind.IdentifyOpen(fd, identity);
    identity = {};
    return 0;
  }

  const std::string& Contents() const { return Bytes; }

 private:
  int Handle = -1;
  std::string Bytes;
};

}  // namespace

TProgramFileNames ProgramFileNames(const std::filesystem::path& dataFolder, const std::filesystem::path& sheetPath) {
  TProgramFileNames names;
  names.Sheet = PathText(sheetPath);
  names.ConsumerFile1 = PathText(dataFolder / kConsumerFile1Name);
  names.ConsumerFile2 = PathText(dataFolder / kConsumerFile2Name);
  names.HouseTypeFile = PathText(dataFolder / kHouseTypeFileName);
  names.CityFile = PathText(dataFolder / kCityFileName);
  return names;
}

// On success the temporary file passes to the caller, who must place or discard it. Failures from
// the run onward discard it here before throwing.
TDraftSheet DraftSheet(const TSheetRequest& request, bool sync, TClock& clock, TReporter& reporter,
                       TFileSystem& files) {
  TDraftSheet draft;
  draft.Target = request.Target;
  CheckTarget(draft.Target, request.Force, files);
  // Created and closed at once: the core opens the sheet by its name, as the
  // window does, and Windows refuses a second writer of an open file even
  // within one program. Opened again afterwards (which empties nothing) only
  // to make the bytes durable.
  files.Close(CreateTemporaryBeside(draft.Target, draft.Temporary, files));
  // The run can fail in two ways: an IoError it returns, handled further down, or an exception,
  // which is cleaned up after and passed on unchanged.
  std::optional<IoError> failure;
  try {
    TProgramState state(files);
    failure = RunWithoutWindow(state, ProgramFileNames(request.DataFolder, draft.Temporary), request.Surname,
                               request.TaskCode, clock, reporter, request.Rounding);
    draft.TaskCode = state.TaskCodeText;
  } catch (...) {
    Discard(draft.Temporary, files);
    throw;
  }
  int error = 0;
  if (!failure && sync) {
    const int fd = files.OpenForWriting(draft.Temporary);
    // errno is saved at once, since the Close that follows may overwrite it; a failure of Close
    // counts only when nothing failed before it.
    if (fd < 0 || files.Sync(fd) != 0) error = errno;
    if (fd >= 0 && files.Close(fd) != 0 && error == 0) error = errno;
  }
  if (failure) {
    Discard(draft.Temporary, files);
    // The user never chose the temporary name, so an error on it is reported under the target's
    // name; errors on reference files keep their own.
    const bool isSheet = failure->FileName == PathText(draft.Temporary);
    throw GroupError(DescribeForUser(*failure, isSheet ? PathText(draft.Target) : failure->FileName));
  }
  if (error != 0) {
    Discard(draft.Temporary, files);
    throw GroupError(DescribeErrno(PathText(draft.Target), _("cannot write"), error));
  }
  return draft;
}

std::string IssueSheet(const TSheetRequest& request, TClock& clock, TReporter& reporter, TFileSystem& files) {
  const TDraftSheet draft = DraftSheet(request, true, clock, reporter, files);
  // The last point at which an interruption leaves the target untouched: the draft is discarded
  // and nothing has been placed.
  if (Interrupted()) {
    Discard(draft.Temporary, files);
    throw Interruption(Format(_("%s: interrupted before it was written"), ShownPath(draft.Target).c_str()));
  }
  PlaceFile(draft.Temporary, draft.Target, request.Force, files);
  // Syncing the file secured its bytes, not its name in the folder. If this step fails the sheet
  // stays where it is, and the message says so.
  try {
    SyncFolder(FolderOf(draft.Target), files);
  } catch (const GroupError& failure) {
    throw GroupError(Format(_("%s; the sheet is in place, but a power cut may undo that"), failure.what()));
  }
  return draft.TaskCode;
}

std::string RedrawSheet(std::string_view surname, std::string_view taskCode, const std::filesystem::path& dataFolder,
                        TClock& clock, TReporter& reporter, TRounding rounding, TFileSystem& files) {
  // Declared outside the inner block so that it outlives the state using it and can still be read
  // once that state is gone.
  TMemorySheetFileSystem memory(files);
  {
    TProgramState state(memory);
    const std::optional<IoError> failure =
        RunWithoutWindow(state, ProgramFileNames(dataFolder, TMemorySheetFileSystem::kName), surname, taskCode, clock,
                         reporter, rounding);
    if (failure) throw GroupError(DescribeForUser(*failure, failure->FileName));
  }
  return memory.Contents();
}

std::filesystem::path SheetTarget(const std::filesystem::path& out, TFileSystem& files) {
  // Opening is the test for a folder: a path that cannot be opened as one, such as a file yet to
  // be created, is taken as the sheet's own name.
  const int fd = files.OpenFolder(out);
  if (fd < 0) return out;
  files.Close(fd);
  return out / kSheetFileName;
}
