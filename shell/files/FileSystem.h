#pragma once

#include <cstddef>
#include <sys/types.h>

// TFileSystem is the one seam between the text channels and the operating
// system. Every call follows POSIX: -1 and errno on failure. Tests derive from
// it to make the n-th call fail and then look at what the file holds.
class TFileSystem {
 public:
  virtual ~TFileSystem() = default;

  // Opens for writing without emptying: the lock must come first, so that a
  // second copy of the program never empties a sheet that the first one holds.
  virtual int OpenForWriting(const char* path);
  virtual int OpenForReading(const char* path);
  // Advisory lock over the whole file, held until Close; fails with EAGAIN
  // when another open file holds a conflicting one.
  virtual int Lock(int fd, bool exclusive);
  virtual int Truncate(int fd);
  virtual ssize_t Read(int fd, void* buffer, std::size_t size);
  virtual ssize_t Write(int fd, const void* buffer, std::size_t size);
  virtual int Close(int fd);
};

// The real file system, shared by every channel that is not told otherwise.
TFileSystem& SystemFileSystem();
