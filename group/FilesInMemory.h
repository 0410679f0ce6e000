#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

#include "shell/files/FileSystem.h"

// Files a run keeps in memory in front of the file seam, so that drawing a
// sheet costs no system call for them: the four reference files, read once
// by a run that draws many sheets, and a sheet drawn again only to be
// compared. Every other call goes on to the file system behind, so a test's
// failing file system still sees the calls it counts.

// A file system that hands every call on to another one; the files in
// memory derive from it and take only the calls about their own files.
class TFilesInFront : public TFileSystem {
 public:
  explicit TFilesInFront(TFileSystem& behind) : Behind(behind) {}

  int OpenForWriting(const char* path) override { return Behind.OpenForWriting(path); }
  int OpenForReading(const char* path) override { return Behind.OpenForReading(path); }
  int Lock(int fd, bool exclusive) override { return Behind.Lock(fd, exclusive); }
  int Truncate(int fd) override { return Behind.Truncate(fd); }
  ssize_t Read(int fd, void* buffer, std::size_t size) override { return Behind.Read(fd, buffer, size); }
  ssize_t Write(int fd, const void* buffer, std::size_t size) override { return Behind.Write(fd, buffer, size); }
  int Close(int fd) override { return Behind.Close(fd); }
  int Sync(int fd) override { return Behind.Sync(fd); }
  int SyncAll(int fd) override { return Behind.SyncAll(fd); }
  int CreateUnique(std::string& path) override { return Behind.CreateUnique(path); }
  int Rename(const char* from, const char* to, bool replace) override { return Behind.Rename(from, to, replace); }
  int Remove(const char* path) override { return Behind.Remove(path); }
  int MakeFolder(const char* path) override { return Behind.MakeFolder(path); }
  int OpenFolder(const char* path) override { return Behind.OpenFolder(path); }
  int Status(const char* path, struct stat& status) override { return Behind.Status(path, status); }
  int Identify(const char* path, TFileIdentity& identity) override { return Behind.Identify(path, identity); }
  int IdentifyOpen(int fd, TFileIdentity& identity) override { return Behind.IdentifyOpen(fd, identity); }

 protected:
  TFileSystem& Behind;
};

// A descriptor for a file open in memory: never one the system gives (it
// gives none at or above 2^30), and never the same as another open one of
// any TFilesInFront, stacked or not.
int NewMemoryDescriptor();

// The four reference files of a data folder, read once and then opened from
// memory as often as the sheets need them, under the names the sheets open
// them by (ProgramFileNames). The sheets drawn from it are drawn from exactly
// the bytes its listing sums, even when a file changes during the run.
class TReferenceFilesInMemory : public TFilesInFront {
 public:
  // Reads the four files in dataFolder through behind. Throws
  // MissingReferenceFile or GroupError, as RequireUsableReferenceFiles does.
  TReferenceFilesInMemory(const std::filesystem::path& dataFolder, TFileSystem& behind);

  // What `sha256sum massiv1.txt massiv2.txt massiv3.txt gorod.txt` prints of
  // the bytes held: ReferenceListing's text.
  const std::string& Listing() const { return ListingText; }

  int OpenForReading(const char* path) override;
  int Lock(int fd, bool exclusive) override;
  ssize_t Read(int fd, void* buffer, std::size_t size) override;
  int Close(int fd) override;
  int IdentifyOpen(int fd, TFileIdentity& identity) override;

 private:
  struct THeld {
    std::string Path;
    std::string Bytes;
    TFileIdentity Identity;
    bool Identified = false;  // the name led to a file just after it was read
  };
  struct TOpened {
    const THeld* File;
    std::size_t Offset;
  };

  const THeld* Find(const char* path) const;
  TOpened* Opened(int fd);

  std::array<THeld, 4> Held;
  std::map<int, TOpened> Open;
  std::string ListingText;
};
