#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// <sys/stat.h> and <sys/types.h>, with what the platform's lack.
#include "shell/files/PlatformStat.h"

// Two names lead to the same file when their identities are equal: the
// device and inode, or on Windows the volume's serial number and the file's
// index, which need all 64 bits.
struct TFileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  bool operator==(const TFileIdentity&) const = default;
};

// A path's name as the seam takes it, UTF-8 on every platform (on Windows
// std::filesystem keeps names in UTF-16).
std::string PathText(const std::filesystem::path& path);
// And back: the path of a UTF-8 name (a plain std::string would be read in
// the code page on Windows).
std::filesystem::path TextPath(std::string_view utf8);

// TFileSystem is the one seam between the program and the operating system's
// files: the text channels read and write through it, and so does quest-cli
// for everything it does with files. Every call follows POSIX: -1 and errno
// on failure. Tests derive from it to make the n-th call fail and then look
// at what the files hold. Names are UTF-8. One source per platform defines
// the calls: FileSystem.cpp on POSIX, FileSystemWindows.cpp on Windows, which
// sets errno to the nearest POSIX number and keeps the system's own code for
// IoError.
class TFileSystem {
 public:
  virtual ~TFileSystem() = default;

  // Both opens take regular files only and never wait for another program:
  // a folder fails with EISDIR; a FIFO, a device or a socket with EACCES.
  // None of them is a text file that the program could read or write.
  // Opens for writing without emptying: the lock must come first, so that a
  // second copy of the program never empties a sheet that the first one holds.
  virtual int OpenForWriting(const char* path);
  virtual int OpenForReading(const char* path);
  // Advisory lock over the whole file or folder, held until Close; fails
  // with EAGAIN when another open file holds a conflicting one.
  virtual int Lock(int fd, bool exclusive);
  virtual int Truncate(int fd);
  virtual ssize_t Read(int fd, void* buffer, std::size_t size);
  virtual ssize_t Write(int fd, const void* buffer, std::size_t size);
  virtual int Close(int fd);
  // Hands what was written to a file or folder (its names) to the disk.
  virtual int Sync(int fd);
  // The same for every file of the file system that holds fd: one call
  // instead of one per file, when many files were written.
  virtual int SyncAll(int fd);

  // Files written whole beside their place and then renamed into it.

  // Creates a new file for writing from a path that ends in "XXXXXX", which
  // it replaces so that the name is new. The file gets the mode an ordinary
  // create gives, not the private mode of a temporary file.
  virtual int CreateUnique(std::string& path);
  // Renames; without replace an existing target is kept and the call fails
  // with EEXIST.
  virtual int Rename(const char* from, const char* to, bool replace);
  virtual int Remove(const char* path);
  // Creates one folder, with the mode an ordinary mkdir gives.
  virtual int MakeFolder(const char* path);
  // Opens a folder (or what a symbolic link leads to); fails with ENOTDIR
  // for anything else.
  virtual int OpenFolder(const char* path);
  // What path names, without following a symbolic link (lstat).
  virtual int Status(const char* path, struct stat& status);
  // The identity of the file that path leads to, symbolic links followed.
  virtual int Identify(const char* path, TFileIdentity& identity);
  // The identity of an open file.
  virtual int IdentifyOpen(int fd, TFileIdentity& identity);

  // The same calls for a std::filesystem::path, whose c_str() is wide on
  // Windows: its name goes to the call above as UTF-8.
  int OpenForWriting(const std::filesystem::path& path) { return OpenForWriting(PathText(path).c_str()); }
  int OpenForReading(const std::filesystem::path& path) { return OpenForReading(PathText(path).c_str()); }
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to, bool replace) {
    return Rename(PathText(from).c_str(), PathText(to).c_str(), replace);
  }
  int Remove(const std::filesystem::path& path) { return Remove(PathText(path).c_str()); }
  int MakeFolder(const std::filesystem::path& path) { return MakeFolder(PathText(path).c_str()); }
  int OpenFolder(const std::filesystem::path& path) { return OpenFolder(PathText(path).c_str()); }
  int Status(const std::filesystem::path& path, struct stat& status) { return Status(PathText(path).c_str(), status); }
  int Identify(const std::filesystem::path& path, TFileIdentity& identity) {
    return Identify(PathText(path).c_str(), identity);
  }
};

// The real file system, shared by every channel that is not told otherwise.
// It is never destroyed: the end of a run may run from an exit handler.
TFileSystem& SystemFileSystem();
