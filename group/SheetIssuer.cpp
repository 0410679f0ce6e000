#include "group/SheetIssuer.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "group/GroupError.h"
#include "group/Interruption.h"
#include "group/Placement.h"
#include "sheet/SheetRun.h"
#include "group/Wording.h"

namespace {

// An anonymous memory file. emscripten has no memfd_create, and keeps every
// file in memory anyway: there a temporary file stands in, named, so that it
// can be opened again by its name (emscripten's dup opens the path anew), and
// removed with the object.
int OpenMemoryFile(std::string& name) {
#ifdef __EMSCRIPTEN__
  char path[] = "/tmp/quest-redrawn-sheet-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd >= 0) name = path;
  return fd;
#else
  name.clear();
  return ::memfd_create("quest-redrawn-sheet", MFD_CLOEXEC);
#endif
}

// The sheet goes to a memory file; the reference files are read from disk
// as usual.
class TMemorySheetFileSystem : public TFileSystem {
 public:
  static constexpr const char* kName = N_("(redrawn sheet)");

  TMemorySheetFileSystem() : Memory(OpenMemoryFile(MemoryName)) {
    if (Memory < 0) throw GroupError(DescribeErrno(_(kName), _("cannot create in memory"), errno));
  }
  ~TMemorySheetFileSystem() override {
    ::close(Memory);
    if (!MemoryName.empty()) ::unlink(MemoryName.c_str());
  }
  TMemorySheetFileSystem(const TMemorySheetFileSystem&) = delete;
  TMemorySheetFileSystem& operator=(const TMemorySheetFileSystem&) = delete;

  int OpenForWriting(const char* path) override {
    if (std::string_view(path) != kName) return TFileSystem::OpenForWriting(path);
    return MemoryName.empty() ? ::dup(Memory) : ::open(MemoryName.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  }

  std::string Contents() const {
    std::string bytes;
    char buffer[4096];
    for (off_t offset = 0;;) {
      const ssize_t count = ::pread(Memory, buffer, sizeof buffer, offset);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) throw GroupError(DescribeErrno(_(kName), _("cannot read back"), errno));
      if (count == 0) return bytes;
      bytes.append(buffer, static_cast<std::size_t>(count));
      offset += count;
    }
  }

 private:
  std::string MemoryName;  // empty for an anonymous one
  int Memory;
};

}  // namespace

TProgramFileNames ProgramFileNames(const std::filesystem::path& dataFolder,
                                   const std::filesystem::path& sheetPath) {
  TProgramFileNames names;
  names.Sheet = sheetPath.string();
  names.ConsumerFile1 = (dataFolder / kConsumerFile1Name).string();
  names.ConsumerFile2 = (dataFolder / kConsumerFile2Name).string();
  names.HouseTypeFile = (dataFolder / kHouseTypeFileName).string();
  names.CityFile = (dataFolder / kCityFileName).string();
  return names;
}

TDraftSheet DraftSheet(const TSheetRequest& request, bool sync, TClock& clock, TReporter& reporter,
                       TFileSystem& files) {
  TDraftSheet draft;
  draft.Target = request.Target;
  CheckTarget(draft.Target, request.Force, files);
  const int fd = CreateTemporaryBeside(draft.Target, draft.Temporary, files);
  // The core opens the sheet by its name, as the window does; this
  // descriptor only makes the bytes durable afterwards.
  std::optional<IoError> failure;
  try {
    TProgramState state(files);
    failure = RunWithoutWindow(state, ProgramFileNames(request.DataFolder, draft.Temporary),
                               request.Surname, request.TaskCode, clock, reporter,
                               request.Rounding);
    draft.TaskCode = state.TaskCodeText;
  } catch (...) {
    files.Close(fd);
    Discard(draft.Temporary, files);
    throw;
  }
  int error = 0;
  if (!failure && sync && files.Sync(fd) != 0) error = errno;
  if (files.Close(fd) != 0 && error == 0) error = errno;
  if (failure) {
    Discard(draft.Temporary, files);
    const bool isSheet = failure->FileName == draft.Temporary.string();
    throw GroupError(DescribeForUser(*failure, isSheet ? draft.Target.string() : failure->FileName));
  }
  if (error != 0) {
    Discard(draft.Temporary, files);
    throw GroupError(DescribeErrno(draft.Target.string(), _("cannot write"), error));
  }
  return draft;
}

std::string IssueSheet(const TSheetRequest& request, TClock& clock, TReporter& reporter,
                       TFileSystem& files) {
  const TDraftSheet draft = DraftSheet(request, true, clock, reporter, files);
  if (Interrupted()) {
    Discard(draft.Temporary, files);
    throw Interruption(Format(_("%s: interrupted before it was written"), draft.Target.c_str()));
  }
  PlaceFile(draft.Temporary, draft.Target, request.Force, files);
  try {
    SyncFolder(FolderOf(draft.Target), files);
  } catch (const GroupError& failure) {
    throw GroupError(Format(_("%s; the sheet is in place, but a power cut may undo that"), failure.what()));
  }
  return draft.TaskCode;
}

std::string RedrawSheet(std::string_view surname, std::string_view taskCode,
                        const std::filesystem::path& dataFolder, TClock& clock,
                        TReporter& reporter, TRounding rounding) {
  TMemorySheetFileSystem files;
  {
    TProgramState state(files);
    const std::optional<IoError> failure = RunWithoutWindow(
        state, ProgramFileNames(dataFolder, TMemorySheetFileSystem::kName), surname, taskCode, clock,
        reporter, rounding);
    if (failure) throw GroupError(DescribeForUser(*failure, failure->FileName));
  }
  return files.Contents();
}

std::filesystem::path SheetTarget(const std::filesystem::path& out, TFileSystem& files) {
  const int fd = files.OpenFolder(out.c_str());
  if (fd < 0) return out;
  files.Close(fd);
  return out / kSheetFileName;
}
