#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

#include "shell/files/FileSystem.h"

// The real file system, except that the n-th call of one kind (or, with
// TCall::Any, the n-th call of any kind) fails with a chosen errno (n counts
// from 1; 0 never fails). Counts every call of every kind, so a test can
// first count the calls of a run and then fail each of them in turn, and can
// see how many writes reached the file; Log names every call in order.
class TFailingFileSystem : public TFileSystem {
 public:
  enum class TCall {
    OpenForWriting,
    OpenForReading,
    Lock,
    Truncate,
    Read,
    Write,
    Close,
    Sync,
    SyncAll,
    CreateUnique,
    Rename,
    Remove,
    MakeFolder,
    OpenFolder,
    Status,
    Identify,
    IdentifyOpen,
    Any,  // as FailingCall: the n-th call whatever its kind
  };
  // The kinds of calls, TCall::Any not among them.
  static constexpr std::size_t kCallKinds = static_cast<std::size_t>(TCall::Any);

  TCall FailingCall = TCall::Write;
  int FailAt = 0;
  int FailWith = EIO;

  // Syncs succeed without waiting for the disk: a test needs the call, not
  // the durability, and a sweep makes hundreds of them.
  bool SkipDiskSyncs = false;

  int Writes = 0;
  std::size_t LastWriteSize = 0;
  // Every call in order, as "Read 5" or "OpenForReading massiv1.txt".
  std::vector<std::string> Log;

  // The calls of a kind so far, the failed one included.
  int Count(TCall call) const { return Calls[static_cast<std::size_t>(call)]; }

  int OpenForWriting(const char* path) override {
    return Fails(TCall::OpenForWriting, path) ? -1 : TFileSystem::OpenForWriting(path);
  }
  int OpenForReading(const char* path) override {
    return Fails(TCall::OpenForReading, path) ? -1 : TFileSystem::OpenForReading(path);
  }
  int Lock(int fd, bool exclusive) override { return Fails(TCall::Lock, fd) ? -1 : TFileSystem::Lock(fd, exclusive); }
  int Truncate(int fd) override { return Fails(TCall::Truncate, fd) ? -1 : TFileSystem::Truncate(fd); }
  ssize_t Read(int fd, void* buffer, std::size_t size) override {
    return Fails(TCall::Read, fd) ? -1 : TFileSystem::Read(fd, buffer, size);
  }
  ssize_t Write(int fd, const void* buffer, std::size_t size) override {
    ++Writes;
    LastWriteSize = size;
    return Fails(TCall::Write, fd) ? -1 : TFileSystem::Write(fd, buffer, size);
  }
  int Close(int fd) override {
    if (Fails(TCall::Close, fd)) {
      TFileSystem::Close(fd);  // the descriptor is gone either way, as on Linux
      errno = FailWith;
      return -1;
    }
    return TFileSystem::Close(fd);
  }
  int Sync(int fd) override {
    if (Fails(TCall::Sync, fd)) return -1;
    return SkipDiskSyncs ? 0 : TFileSystem::Sync(fd);
  }
  int SyncAll(int fd) override {
    if (Fails(TCall::SyncAll, fd)) return -1;
    return SkipDiskSyncs ? 0 : TFileSystem::SyncAll(fd);
  }
  int CreateUnique(std::string& path) override {
    return Fails(TCall::CreateUnique, path) ? -1 : TFileSystem::CreateUnique(path);
  }
  int Rename(const char* from, const char* to, bool replace) override {
    return Fails(TCall::Rename, from) ? -1 : TFileSystem::Rename(from, to, replace);
  }
  int Remove(const char* path) override { return Fails(TCall::Remove, path) ? -1 : TFileSystem::Remove(path); }
  int MakeFolder(const char* path) override {
    return Fails(TCall::MakeFolder, path) ? -1 : TFileSystem::MakeFolder(path);
  }
  int OpenFolder(const char* path) override {
    return Fails(TCall::OpenFolder, path) ? -1 : TFileSystem::OpenFolder(path);
  }
  int Status(const char* path, struct stat& status) override {
    return Fails(TCall::Status, path) ? -1 : TFileSystem::Status(path, status);
  }
  int Identify(const char* path, TFileIdentity& identity) override {
    return Fails(TCall::Identify, path) ? -1 : TFileSystem::Identify(path, identity);
  }
  int IdentifyOpen(int fd, TFileIdentity& identity) override {
    return Fails(TCall::IdentifyOpen, fd) ? -1 : TFileSystem::IdentifyOpen(fd, identity);
  }

 private:
  static constexpr const char* kNames[] = {
      "OpenForWriting", "OpenForReading", "Lock",    "Truncate",     "Read",         "Write",
      "Close",          "Sync",           "SyncAll", "CreateUnique", "Rename",       "Remove",
      "MakeFolder",     "OpenFolder",     "Status",  "Identify",     "IdentifyOpen", "Any"};

  bool Fails(TCall call, const char* path) { return Fails(call, std::string(path)); }
  bool Fails(TCall call, int fd) { return Fails(call, std::to_string(fd)); }
  bool Fails(TCall call, const std::string& what = {}) {
    Log.push_back(std::string(kNames[static_cast<std::size_t>(call)]) + (what.empty() ? "" : " " + what));
    const int seen = ++Calls[static_cast<std::size_t>(call)];
    const int any = ++Calls[static_cast<std::size_t>(TCall::Any)];
    const bool fails = FailingCall == TCall::Any ? any == FailAt : call == FailingCall && seen == FailAt;
    if (!fails) return false;
    errno = FailWith;
    return true;
  }
  std::array<int, kCallKinds + 1> Calls{};  // per kind, and of any kind
};
