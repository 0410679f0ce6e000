#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
#include <string>
#include <sys/types.h>

#include "shell/files/FileSystem.h"

// The real file system, except that the n-th call of one kind fails with a
// chosen errno (n counts from 1; 0 never fails). Counts every call of every
// kind, so a test can first count the calls of a run and then fail each of
// them in turn, and can see how many writes reached the file.
class TFailingFileSystem : public TFileSystem {
 public:
  enum class TCall {
    OpenForWriting, OpenForReading, Lock, Truncate, Read, Write, Close, Sync, SyncAll,
    CreateUnique, Rename, Remove, MakeFolder, OpenFolder, Status,
  };
  static constexpr std::size_t kCallKinds = static_cast<std::size_t>(TCall::Status) + 1;

  TCall FailingCall = TCall::Write;
  int FailAt = 0;
  int FailWith = EIO;

  // Syncs succeed without waiting for the disk: a test needs the call, not
  // the durability, and a sweep makes hundreds of them.
  bool SkipDiskSyncs = false;

  int Writes = 0;
  std::size_t LastWriteSize = 0;

  // The calls of a kind so far, the failed one included.
  int Count(TCall call) const { return Calls[static_cast<std::size_t>(call)]; }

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
  int Sync(int fd) override {
    if (Fails(TCall::Sync)) return -1;
    return SkipDiskSyncs ? 0 : TFileSystem::Sync(fd);
  }
  int SyncAll(int fd) override {
    if (Fails(TCall::SyncAll)) return -1;
    return SkipDiskSyncs ? 0 : TFileSystem::SyncAll(fd);
  }
  int CreateUnique(std::string& path) override {
    return Fails(TCall::CreateUnique) ? -1 : TFileSystem::CreateUnique(path);
  }
  int Rename(const char* from, const char* to, bool replace) override {
    return Fails(TCall::Rename) ? -1 : TFileSystem::Rename(from, to, replace);
  }
  int Remove(const char* path) override { return Fails(TCall::Remove) ? -1 : TFileSystem::Remove(path); }
  int MakeFolder(const char* path) override {
    return Fails(TCall::MakeFolder) ? -1 : TFileSystem::MakeFolder(path);
  }
  int OpenFolder(const char* path) override {
    return Fails(TCall::OpenFolder) ? -1 : TFileSystem::OpenFolder(path);
  }
  int Status(const char* path, struct stat& status) override {
    return Fails(TCall::Status) ? -1 : TFileSystem::Status(path, status);
  }

 private:
  bool Fails(TCall call) {
    const int seen = ++Calls[static_cast<std::size_t>(call)];
    if (call != FailingCall || seen != FailAt) return false;
    errno = FailWith;
    return true;
  }
  std::array<int, kCallKinds> Calls{};
};
