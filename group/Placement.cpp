/*
 * Puts a finished file under its final name, or throws with the old content still there.
 * WriteFileAtomically runs the whole path: check the target, fill and sync a temporary file, ask
 * for an interruption, then hand over to PlaceFile. No state is kept between calls; failures
 * travel through errno, so each step reads it before another call can change it.
 */
#include "group/Placement.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

#include "common/GroupError.h"
#include "group/Interruption.h"
#include "common/ShownText.h"
#include "common/Wording.h"

namespace {

// True when a running window program holds the file (it locks its sheet):
// the same shared lock the program takes on its own files, asked through the
// same seam, so the two can never disagree about what a lock is.
bool HeldByAnotherProgram(const std::filesystem::path& path, TFileSystem& files) {
  // A file that cannot be opened, a missing one included, counts as not held; the rename then
  // decides.
  const int fd = files.OpenForReading(path);
  if (fd < 0) return false;
  const bool held = files.Lock(fd, false) != 0 && errno == EAGAIN;
  files.Close(fd);
  return held;
}

std::string AlreadyExists(const std::filesystem::path& target) {
  return Format(_("%s: already exists (--force replaces it)"), ShownPath(target).c_str());
}

}  // namespace

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  // "out/a.txt" gives "out"; "a.txt" has an empty parent, which could not be opened as a folder.
  return path.has_parent_path() ? path.parent_path() : ".";
}

TTargetKind TargetKind(const std::filesystem::path& path, TFileSystem& files) {
  struct stat status {};
  if (files.Status(path, status) == 0) {
    return S_ISREG(status.st_mode) ? TTargetKind::RegularFile : TTargetKind::Other;
  }
  // ENOTDIR means a parent in the path is not a folder, so nothing can exist there. Other errors,
  // such as a denied lookup, throw rather than pass for a free name.
  if (errno == ENOENT || errno == ENOTDIR) return TTargetKind::Missing;
  throw GroupError(DescribeErrno(PathText(path), _("cannot look up"), errno));
}

bool Exists(const std::filesystem::path& path, TFileSystem& files) {
  return TargetKind(path, files) != TTargetKind::Missing;
}

void CheckTarget(const std::filesystem::path& target, bool force, TFileSystem& files) {
  const TTargetKind kind = TargetKind(target, files);
  if (kind == TTargetKind::Missing) return;
  if (!force) throw GroupError(AlreadyExists(target));
  if (kind != TTargetKind::RegularFile) {
    throw GroupError(
        Format(_("%s: not a regular file (--force replaces regular files only)"), ShownPath(target).c_str()));
  }
}

int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary, TFileSystem& files) {
  const std::filesystem::path folder = FolderOf(target);
  std::string hidden = ".";
  hidden += PathText(target.filename());
  hidden += ".XXXXXX";
  // The same folder keeps the later rename within one file system. For "out/a.txt" the pattern is
  // "out/.a.txt.XXXXXX", and CreateUnique puts the real name into it.
  std::string pattern = PathText(folder / TextPath(hidden));
  const int fd = files.CreateUnique(pattern);
  if (fd < 0) throw GroupError(DescribeErrno(PathText(folder), _("cannot write in this folder"), errno));
  temporary = TextPath(pattern);
  return fd;
}

bool WriteAll(int fd, std::string_view bytes, TFileSystem& files) {
  while (!bytes.empty()) {
    // A write may take only part: of 10 bytes with 4 taken, the next round offers 6.
    const ssize_t count = files.Write(fd, bytes.data(), bytes.size());
    if (count < 0) return false;
    // Without progress the loop would never end, so this counts as a full disk and gives callers
    // an errno to report.
    if (count == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

void Discard(const std::filesystem::path& temporary, TFileSystem& files) { files.Remove(temporary); }

void SyncFolder(const std::filesystem::path& folder, TFileSystem& files) {
  const int fd = files.OpenFolder(folder);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0 && files.Sync(fd) != 0) error = errno;
  // Close runs even after a failed sync, but its error counts only if none came earlier.
  if (fd >= 0 && files.Close(fd) != 0 && error == 0) error = errno;
  if (error != 0) throw GroupError(DescribeErrno(PathText(folder), _("cannot write to the disk"), error));
}

void PlaceFile(const std::filesystem::path& source, const std::filesystem::path& target, bool force,
               TFileSystem& files) {
  if (force && HeldByAnotherProgram(target, files)) {
    Discard(source, files);
    throw GroupError(Format(_("%s: held by a running program (close it first)"), ShownPath(target).c_str()));
  }
  if (files.Rename(source, target, force) != 0) {
    // Saved first, since removing the source may overwrite errno.
    const int error = errno;
    Discard(source, files);
    // Without force, a target that appeared after CheckTarget is caught here.
    if (error == EEXIST) throw GroupError(AlreadyExists(target));
    throw GroupError(DescribeErrno(PathText(target), _("cannot put in place"), error));
  }
}

void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, bool force, TFileSystem& files) {
  CheckTarget(target, force, files);
  std::filesystem::path temporary;
  const int fd = CreateTemporaryBeside(target, temporary, files);
  int error = WriteAll(fd, bytes, files) ? 0 : errno;
  if (error == 0 && files.Sync(fd) != 0) error = errno;
  if (files.Close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    Discard(temporary, files);
    throw GroupError(DescribeErrno(PathText(target), _("cannot write"), error));
  }
  // The last point to stop: the target is still untouched, and PlaceFile does not ask again.
  if (Interrupted()) {
    Discard(temporary, files);
    throw Interruption(Format(_("%s: interrupted before it was written"), ShownPath(target).c_str()));
  }
  PlaceFile(temporary, target, force, files);
}
