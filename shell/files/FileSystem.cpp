#include "shell/files/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mode an ordinary create gives a file: what the umask leaves of 0666.
mode_t CreationMode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
  }();
  return mode;
}

// Opens without waiting (a FIFO without a writer would block the open for
// reading for ever, one without a reader the open for writing), then keeps
// only a regular file, blocking as usual from then on: a device never ends,
// and Linux opens a folder for reading only to fail its first read.
int OpenRegularFile(const char* path, int flags) {
  const int fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    // A FIFO or socket with nobody on the other end, a device without a driver.
    if (errno == ENXIO || errno == ENODEV) errno = EACCES;
    return -1;
  }
  struct stat status {};
  int error = 0;
  if (::fstat(fd, &status) != 0) {
    error = errno;
  } else if (!S_ISREG(status.st_mode)) {
    error = S_ISDIR(status.st_mode) ? EISDIR : EACCES;
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
  }
  if (error == 0) return fd;
  ::close(fd);
  errno = error;
  return -1;
}

}  // namespace

int TFileSystem::OpenForWriting(const char* path) { return OpenRegularFile(path, O_WRONLY | O_CREAT); }

int TFileSystem::OpenForReading(const char* path) { return OpenRegularFile(path, O_RDONLY); }

namespace {

// Open-file-description locks where the system has them; elsewhere the
// process's own record locks, which guard against other programs alike.
#if QUEST_HAVE_OFD_LOCKS
constexpr int kWholeFileLock = F_OFD_SETLK;
#else
constexpr int kWholeFileLock = F_SETLK;
#endif

}  // namespace

int TFileSystem::Lock(int fd, bool exclusive) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return -1;
  if (S_ISDIR(status.st_mode)) {
    // A folder cannot be opened for writing, which a write lock needs;
    // flock locks it as it is opened.
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return 0;
    if (errno == EWOULDBLOCK) errno = EAGAIN;
    return -1;
  }
  // Open-file-description locks: they belong to this descriptor, so two
  // channels on one file conflict even inside one process, and closing an
  // unrelated descriptor of the same file does not drop them.
  struct flock lock {};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  if (::fcntl(fd, kWholeFileLock, &lock) == 0) return 0;
  if (errno == EACCES) errno = EAGAIN;
  return -1;
}

int TFileSystem::Truncate(int fd) {
  // An empty file is left as it is: on ext4 emptying a file, even an empty
  // one, makes its close start writing it out at once (the guard for files
  // rewritten in place), a disk request for every new sheet of a batch that
  // makes a thousand of them durable at once.
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0) return 0;
  return ::ftruncate(fd, 0);
}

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

int TFileSystem::Sync(int fd) { return ::fsync(fd); }

int TFileSystem::SyncAll(int fd) {
#if QUEST_HAVE_SYNCFS
  return ::syncfs(fd);
#else
  // Every file system rather than the folder's: slower, as durable.
  (void)fd;
  ::sync();
  return 0;
#endif
}

int TFileSystem::CreateUnique(std::string& path) {
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fchmod(fd, CreationMode()) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(path.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

int TFileSystem::Rename(const char* from, const char* to, bool replace) {
  if (replace) return ::rename(from, to);
#if QUEST_HAVE_RENAMEAT2
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // A file system without no-replace renames: a hard link refuses an
  // existing name as well.
  if (::link(from, to) != 0) return -1;
  ::unlink(from);
  return 0;
}

int TFileSystem::Remove(const char* path) { return ::unlink(path); }

int TFileSystem::MakeFolder(const char* path) { return ::mkdir(path, 0777); }

int TFileSystem::OpenFolder(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

int TFileSystem::Status(const char* path, struct stat& status) { return ::lstat(path, &status); }

int TFileSystem::Identify(const char* path, TFileIdentity& identity) {
  struct stat status {};
  if (::stat(path, &status) != 0) return -1;
  identity = {status.st_dev, status.st_ino};
  return 0;
}

int TFileSystem::IdentifyOpen(int fd, TFileIdentity& identity) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return -1;
  identity = {status.st_dev, status.st_ino};
  return 0;
}

TFileSystem& SystemFileSystem() {
  static TFileSystem& system = *new TFileSystem;
  return system;
}
