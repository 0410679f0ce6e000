/*
 * Opens a path through the file seam and reads it into memory up to a limit, turning errors into
 * an outcome and a phrase for the user. ReadWholeFile gets its descriptor from OpenRegularFile,
 * which leaves errno as the open set it, so that a folder can be told from other failures. Once
 * opened, the descriptor is closed however the read loop ends.
 */
#include "group/WholeFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include "common/Wording.h"

namespace {

// Why the seam refused to open path for reading (EACCES): it is not a
// regular file, or the permissions forbid it.
std::string RefusedBecause(const std::filesystem::path& path, TFileSystem& files) {
  struct stat status {};
  if (files.Status(path, status) == 0) {
    if (S_ISFIFO(status.st_mode)) return _("is a FIFO, not a regular file");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return _("is a device, not a regular file");
    if (S_ISSOCK(status.st_mode)) return _("is a socket, not a regular file");
    if (S_ISREG(status.st_mode)) return Format("%s: %s", _("cannot open for reading"), std::strerror(EACCES));
  }
  // A symbolic link, whose target the seam does not describe.
  return Format(_("cannot open for reading: %s, or not a regular file"), std::strerror(EACCES));
}

}  // namespace

int OpenRegularFile(const std::filesystem::path& path, TFileSystem& files, std::string& failure) {
  const int fd = files.OpenForReading(path);
  if (fd >= 0) return fd;
  // Kept aside because the calls below may overwrite errno, which ReadWholeFile tests for EISDIR.
  const int error = errno;
  if (error == EISDIR)
    failure = _("is a folder");
  else if (error == EACCES)
    failure = RefusedBecause(path, files);
  else
    failure = Format("%s: %s", _("cannot open for reading"), std::strerror(error));
  errno = error;
  return -1;
}

TWholeFile ReadWholeFile(const std::filesystem::path& path, std::size_t limit, TFileSystem& files) {
  TWholeFile file;
  const int fd = OpenRegularFile(path, files, file.Failure);
  if (fd < 0) {
    if (errno == EISDIR) file.Outcome = TReadOutcome::Folder;
    return file;
  }
  file.Outcome = TReadOutcome::Read;
  char buffer[65536];
  for (;;) {
    const ssize_t count = files.Read(fd, buffer, sizeof buffer);
    if (count < 0) {
      file.Outcome = TReadOutcome::Failed;
      file.Failure = Format("%s: %s", _("cannot read"), std::strerror(errno));
      // A part of the file must not pass for the whole.
      file.Bytes.clear();
      break;
    }
    if (count == 0) break;
    // Bytes never grows past limit, so the subtraction cannot wrap; a file of exactly limit bytes
    // still passes.
    if (static_cast<std::size_t>(count) > limit - file.Bytes.size()) {
      file.Outcome = TReadOutcome::TooLarge;
      file.Bytes.clear();
      break;
    }
    file.Bytes.append(buffer, static_cast<std::size_t>(count));
  }
  // Nothing was written, so closing cannot lose anything.
  files.Close(fd);
  return file;
}
