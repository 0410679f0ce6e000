/*
 * Runs the program's core to produce a sheet, on disk or in memory, and supplies the file steps
 * around it. IssueSheet and WriteFileAtomically share one path: check the target, create a
 * temporary file beside it, fill and close it, then hand it to PlaceFile, which renames it. On a
 * failure after the temporary file exists, it is removed before the error leaves. RedrawSheet runs
 * the same core but swaps in a file system that keeps the sheet in memory.
 */
#include "cli/SheetIssuer.h"

#include <cerrno>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CliError.h"
#include "shell/run/Run.h"

namespace {

// The sheet goes to an anonymous memory file; the reference files are read
// from disk as usual.
class TMemorySheetFileSystem : public TFileSystem {
 public:
  static constexpr const char* kName = "(redrawn sheet)";

  TMemorySheetFileSystem() : Memory(::memfd_create("quest-redrawn-sheet", MFD_CLOEXEC)) {
    if (Memory < 0) throw CliError(DescribeErrno(kName, "cannot create in memory", errno));
  }
  ~TMemorySheetFileSystem() override { ::close(Memory); }
  TMemorySheetFileSystem(const TMemorySheetFileSystem&) = delete;
  TMemorySheetFileSystem& operator=(const TMemorySheetFileSystem&) = delete;

  int OpenForWriting(const char* path) override {
    // Hands out a duplicate, so that closing it leaves Memory open for Contents to read.
    return std::string_view(path) == kName ? ::dup(Memory) : TFileSystem::OpenForWriting(path);
  }

  std::string Contents() const {
    std::string bytes;
    char buffer[4096];
    for (off_t offset = 0;;) {
      // pread takes its own offset, because the duplicate shares Memory's file position, which
      // writing has moved on.
      const ssize_t count = ::pread(Memory, buffer, sizeof buffer, offset);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) throw CliError(DescribeErrno(kName, "cannot read back", errno));
      if (count == 0) return bytes;
      bytes.append(buffer, static_cast<std::size_t>(count));
      offset += count;
    }
  }

 private:
  int Memory;
};

// True when a running window program holds the file (it locks its sheet):
// the same shared lock the program takes on its own files, asked through the
// same seam, so the two can never disagree about what a lock is.
bool HeldByAnotherProgram(const std::filesystem::path& path, TFileSystem& files) {
  const int fd = files.OpenForReading(path.c_str());
  // A target that cannot be opened, a missing one among them, counts as not held.
  if (fd < 0) return false;
  // Only EAGAIN means that another holds the lock; other lock failures let the replacement go on.
  const bool held = files.Lock(fd, false) != 0 && errno == EAGAIN;
  files.Close(fd);
  return held;
}

std::string AlreadyExists(const std::filesystem::path& target) {
  return target.string() + ": already exists (--force replaces it)";
}

// Throws unless target may be written: without force it must not exist.
void CheckTarget(const std::filesystem::path& target, bool force, TFileSystem& files) {
  if (!force && Exists(target, files)) throw CliError(AlreadyExists(target));
}

}  // namespace

bool Exists(const std::filesystem::path& path, TFileSystem& files) {
  struct stat status{};
  if (files.Status(path.c_str(), status) == 0) return true;
  // ENOTDIR means that a parent in the path is not a folder, so nothing can exist there.
  if (errno == ENOENT || errno == ENOTDIR) return false;
  throw CliError(DescribeErrno(path.string(), "cannot look up", errno));
}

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

void PlaceFile(const std::filesystem::path& source, const std::filesystem::path& target,
               bool force, TFileSystem& files) {
  // Asked only with force, since without it the rename below refuses an existing target anyway.
  if (force && HeldByAnotherProgram(target, files)) {
    files.Remove(source.c_str());
    throw CliError(target.string() + ": held by a running program (close it first)");
  }
  if (files.Rename(source.c_str(), target.c_str(), force) != 0) {
    // Saved first, because Remove may change errno.
    const int error = errno;
    files.Remove(source.c_str());
    // Can be reached even after CheckTarget passed, when the target appeared in between.
    if (error == EEXIST) throw CliError(AlreadyExists(target));
    throw CliError(DescribeErrno(target.string(), "cannot put in place", error));
  }
}

void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, bool force,
                         TFileSystem& files) {
  CheckTarget(target, force, files);
  std::filesystem::path temporary;
  const int fd = CreateTemporaryBeside(target, temporary, files);
  int error = WriteAll(fd, bytes, files) ? 0 : errno;
  // Close runs even after a failed write and can itself report an error; the first error is kept.
  if (files.Close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    files.Remove(temporary.c_str());
    throw CliError(DescribeErrno(target.string(), "cannot write", error));
  }
  PlaceFile(temporary, target, force, files);
}

std::string IssueSheet(const TSheetRequest& request, TClock& clock, TReporter& reporter,
                       TFileSystem& files) {
  const std::filesystem::path& target = request.Target;
  // Refuses early, before a sheet is drawn for nothing; PlaceFile still guards the final rename.
  CheckTarget(target, request.Force, files);
  std::filesystem::path temporary;
  // The core opens the sheet by its name, as the window does.
  if (files.Close(CreateTemporaryBeside(target, temporary, files)) != 0) {
    const int error = errno;
    files.Remove(temporary.c_str());
    throw CliError(DescribeErrno(target.string(), "cannot write", error));
  }
  std::optional<IoError> failure;
  std::string code;
  try {
    TProgramState state(files);
    failure = RunWithoutWindow(state, ProgramFileNames(request.DataFolder, temporary), request.Surname,
                               request.TaskCode, clock, reporter);
    // Copied out while state is alive; state is gone before the file is renamed.
    code = state.TaskCodeText;
  } catch (...) {
    files.Remove(temporary.c_str());
    throw;
  }
  if (failure) {
    files.Remove(temporary.c_str());
    // The core is given only the temporary name, so an error on it is reported under the target
    // the caller asked for.
    const bool isSheet = failure->FileName == temporary.string();
    throw CliError(DescribeForUser(*failure, isSheet ? target.string() : failure->FileName));
  }
  PlaceFile(temporary, target, request.Force, files);
  return code;
}

int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary,
                          TFileSystem& files) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::string hidden = ".";
  hidden += target.filename().string();
  hidden += ".XXXXXX";
  std::string pattern = (folder / hidden).string();
  const int fd = files.CreateUnique(pattern);
  if (fd < 0) throw CliError(DescribeErrno(folder.string(), "cannot write in this folder", errno));
  temporary = pattern;
  return fd;
}

bool WriteAll(int fd, std::string_view bytes, TFileSystem& files) {
  while (!bytes.empty()) {
    const ssize_t count = files.Write(fd, bytes.data(), bytes.size());
    if (count < 0) return false;
    // A write that keeps taking nothing would loop forever, so it is reported as a full disk.
    if (count == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

std::filesystem::path SheetTarget(const std::filesystem::path& out, TFileSystem& files) {
  const int fd = files.OpenFolder(out.c_str());
  // Whatever cannot be opened as a folder, even for lack of rights, is taken as the sheet's own
  // path.
  if (fd < 0) return out;
  files.Close(fd);
  return out / kSheetFileName;
}

std::string RedrawSheet(std::string_view surname, std::string_view taskCode,
                        const std::filesystem::path& dataFolder, TClock& clock,
                        TReporter& reporter) {
  TMemorySheetFileSystem files;
  {
    // The inner block ends state before Contents reads the file.
    TProgramState state(files);
    const std::optional<IoError> failure = RunWithoutWindow(
        state, ProgramFileNames(dataFolder, TMemorySheetFileSystem::kName), surname, taskCode, clock,
        reporter);
    if (failure) throw CliError(DescribeForUser(*failure, failure->FileName));
  }
  return files.Contents();
}
