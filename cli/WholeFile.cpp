/*
 * Reads a file in pieces of 64 KiB until a read gives zero bytes, and turns each way of ending
 * into one outcome.
 */
#include "cli/WholeFile.h"

#include <cerrno>
#include <cstring>

namespace {

// Linux opens a folder for reading and fails its first read instead.
TWholeFile Failed(const char* what, int error) {
  TWholeFile file;
  if (error == EISDIR) {
    file.Outcome = TReadOutcome::Folder;
  } else {
    file.Failure = std::string(what) + ": " + std::strerror(error);
  }
  return file;
}

}  // namespace

TWholeFile ReadWholeFile(const std::filesystem::path& path, std::size_t limit, TFileSystem& files) {
  const int fd = files.OpenForReading(path.c_str());
  if (fd < 0) return Failed("cannot open for reading", errno);
  TWholeFile file;
  file.Outcome = TReadOutcome::Read;
  char buffer[65536];
  for (;;) {
    const ssize_t count = files.Read(fd, buffer, sizeof buffer);
    if (count < 0) {
      // Replacing the whole result also drops the bytes read so far; the file is still closed
      // below.
      file = Failed("cannot read", errno);
      break;
    }
    if (count == 0) break;
    // Bytes never grows past limit, so the subtraction cannot wrap: with a limit of 100 and 90
    // held, 10 more fit and 11 do not.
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
