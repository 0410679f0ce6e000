#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// Two names lead to the same file when their identities are equal.
struct TFileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool operator==(const TFileIdentity&) const = default;
};

// TFileSystem is the one seam between the program and the operating system's
// files: the text channels read and write through it, and so does quest-cli
// for everything it does with files. Every call follows POSIX: -1 and errno
// on failure. Tests derive from it to make the n-th call fail and then look
// at what the files hold.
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
};

// The real file system, shared by every channel that is not told otherwise.
// It is never destroyed: the end of a run may run from an exit handler.
TFileSystem& SystemFileSystem();
