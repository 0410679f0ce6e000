#include "shell/files/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int TFileSystem::OpenForWriting(const char* path) {
  return ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
}

int TFileSystem::OpenForReading(const char* path) {
  return ::open(path, O_RDONLY | O_CLOEXEC);
}

int TFileSystem::Lock(int fd, bool exclusive) {
  // Open-file-description locks: they belong to this descriptor, so two
  // channels on one file conflict even inside one process, and closing an
  // unrelated descriptor of the same file does not drop them.
  struct flock lock{};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  if (errno == EACCES) errno = EAGAIN;
  return -1;
}

int TFileSystem::Truncate(int fd) { return ::ftruncate(fd, 0); }

ssize_t TFileSystem::Read(int fd, void* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t TFileSystem::Write(int fd, const void* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::write(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

int TFileSystem::Close(int fd) { return ::close(fd); }

TFileSystem& SystemFileSystem() {
  static TFileSystem system;
  return system;
}
