#pragma once

#include <cerrno>
#include <cstddef>
#include <sys/types.h>

#include "shell/files/FileSystem.h"

// The real file system, except that the n-th call of one kind fails with a
// chosen errno (n counts from 1; 0 never fails). Counts every call, so tests
// can also see how many writes reached the file.
class TFailingFileSystem : public TFileSystem {
 public:
  enum class TCall { OpenForWriting, OpenForReading, Lock, Truncate, Read, Write, Close };

  TCall FailingCall = TCall::Write;
  int FailAt = 0;
  int FailWith = EIO;

  int Writes = 0;
  std::size_t LastWriteSize = 0;

  int OpenForWriting(const char* path) override {
    return Fails(TCall::OpenForWriting) ? -1 : TFileSystem::OpenForWriting(path);
  }
  int OpenForReading(const char* path) override {
    return Fails(TCall::OpenForReading) ? -1 : TFileSystem::OpenForReading(path);
  }
  int Lock(int fd, bool exclusive) override {
    return Fails(TCall::Lock) ? -1 : TFileSystem::Lock(fd, exclusive);
  }
  int Truncate(int fd) override { return Fails(TCall::Truncate) ? -1 : TFileSystem::Truncate(fd); }
  ssize_t Read(int fd, void* buffer, std::size_t size) override {
    return Fails(TCall::Read) ? -1 : TFileSystem::Read(fd, buffer, size);
  }
  ssize_t Write(int fd, const void* buffer, std::size_t size) override {
    ++Writes;
    LastWriteSize = size;
    return Fails(TCall::Write) ? -1 : TFileSystem::Write(fd, buffer, size);
  }
  int Close(int fd) override {
    if (Fails(TCall::Close)) {
      TFileSystem::Close(fd);  // the descriptor is gone either way, as on Linux
      errno = FailWith;
      return -1;
    }
    return TFileSystem::Close(fd);
  }

 private:
  bool Fails(TCall call) {
    if (call != FailingCall) return false;
    if (++Seen[static_cast<int>(call)] != FailAt) return false;
    errno = FailWith;
    return true;
  }
  int Seen[7] = {};
};
