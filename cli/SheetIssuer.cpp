#include "cli/SheetIssuer.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CliError.h"
#include "generator/SaveAction.h"
#include "shell/files/FileSystem.h"
#include "shell/run/Run.h"

namespace {

// Passes the warning on and keeps the failure that the Save action would
// have shown in its error box, so that it can be raised again.
class TSaveFailureCatcher : public TReporter {
 public:
  explicit TSaveFailureCatcher(TReporter& outer) : Outer(outer) {}
  void Warning(const std::string& text) override { Outer.Warning(text); }
  void ErrorBox(const IoError& error) override { Failure = error; }
  void FatalReport(const IoError& error) override { Failure = error; }

  std::optional<IoError> Failure;

 private:
  TReporter& Outer;
};

// The window program's run in three steps, minus the window: start-up, the
// Save action, the end-of-run action. Returns the code the sheet prints.
std::string RunCore(TProgramState& state, const TProgramFileNames& names,
                    std::string_view surname, std::string_view taskCode, TClock& clock,
                    TReporter& reporter) {
  OpenProgramFiles(state, names);
  TSaveFailureCatcher catcher(reporter);
  if (!RunSaveAction(state, surname, taskCode, clock, catcher)) throw *catcher.Failure;
  RunEndOfRunAction(state);
  return state.TaskCodeText;
}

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
    return std::string_view(path) == kName ? ::dup(Memory) : TFileSystem::OpenForWriting(path);
  }

  std::string Contents() const {
    std::string bytes;
    char buffer[4096];
    for (off_t offset = 0;;) {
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

// The mode an ordinary create would give: what the window's sheet gets.
mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// True when a running window program holds the file (it locks its sheet):
// the same shared lock the program takes on its own files, asked through the
// same seam, so the two can never disagree about what a lock is.
bool HeldByAnotherProgram(const std::filesystem::path& path) {
  TFileSystem& files = SystemFileSystem();
  const int fd = files.OpenForReading(path.c_str());
  if (fd < 0) return false;
  const bool held = files.Lock(fd, false) != 0 && errno == EAGAIN;
  files.Close(fd);
  return held;
}

std::string AlreadyExists(const std::filesystem::path& target) {
  return target.string() + ": already exists (--force replaces it)";
}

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

std::filesystem::path CreateTemporaryBeside(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::string hidden = ".";
  hidden += target.filename().string();
  hidden += ".XXXXXX";
  std::string pattern = (folder / hidden).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw CliError(DescribeErrno(folder.string(), "cannot write in this folder", errno));
  static const mode_t mode = CreationMode();
  ::fchmod(fd, mode);
  ::close(fd);
  return pattern;
}

void PlaceFile(const std::filesystem::path& source, const std::filesystem::path& target,
               bool force) {
  int result;
  if (force) {
    if (HeldByAnotherProgram(target)) {
      ::unlink(source.c_str());
      throw CliError(target.string() + ": held by a running program (close it first)");
    }
    result = ::rename(source.c_str(), target.c_str());
  } else {
    result = ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without no-replace renames: a hard link refuses an
      // existing name as well.
      result = ::link(source.c_str(), target.c_str());
      if (result == 0) ::unlink(source.c_str());
    }
  }
  if (result != 0) {
    const int error = errno;
    ::unlink(source.c_str());
    if (error == EEXIST) throw CliError(AlreadyExists(target));
    throw CliError(DescribeErrno(target.string(), "cannot put in place", error));
  }
}

void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, bool force) {
  if (!force && std::filesystem::exists(std::filesystem::symlink_status(target))) {
    throw CliError(AlreadyExists(target));
  }
  const std::filesystem::path temporary = CreateTemporaryBeside(target);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  for (std::size_t done = 0; error == 0 && done < bytes.size();) {
    const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) error = count < 0 ? errno : ENOSPC;
    else done += static_cast<std::size_t>(count);
  }
  if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    throw CliError(DescribeErrno(target.string(), "cannot write", error));
  }
  PlaceFile(temporary, target, force);
}

std::string IssueSheet(const TSheetRequest& request, TClock& clock, TReporter& reporter,
                       TFileSystem& files) {
  const std::filesystem::path& target = request.Target;
  if (!request.Force && std::filesystem::exists(std::filesystem::symlink_status(target))) {
    throw CliError(AlreadyExists(target));
  }
  const std::filesystem::path temporary = CreateTemporaryBeside(target);
  std::string code;
  try {
    TProgramState state(files);
    code = RunCore(state, ProgramFileNames(request.DataFolder, temporary), request.Surname,
                   request.TaskCode, clock, reporter);
  } catch (const IoError& error) {
    ::unlink(temporary.c_str());
    const bool isSheet = error.FileName == temporary.string();
    throw CliError(DescribeForUser(error, isSheet ? target.string() : error.FileName));
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  PlaceFile(temporary, target, request.Force);
  return code;
}

std::string RedrawSheet(std::string_view surname, std::string_view taskCode,
                        const std::filesystem::path& dataFolder, TClock& clock,
                        TReporter& reporter) {
  TMemorySheetFileSystem files;
  {
    TProgramState state(files);
    try {
      RunCore(state, ProgramFileNames(dataFolder, TMemorySheetFileSystem::kName), surname,
              taskCode, clock, reporter);
    } catch (const IoError& error) {
      throw CliError(DescribeForUser(error, error.FileName));
    }
  }
  return files.Contents();
}
