// The file seam on Windows: the same calls as FileSystem.cpp on the
// platform's own, with names in UTF-16. A handle is kept in the seam's int:
// Windows gives kernel handles only 32 significant bits, so that 64-bit and
// 32-bit processes can share them, and INVALID_HANDLE_VALUE becomes -1.
#include "shell/files/FileSystem.h"

#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "shell/files/WideText.h"
#include "shell/files/WindowsFailure.h"

TWindowsFailure& LastWindowsFailure() {
  thread_local TWindowsFailure failure;
  return failure;
}

int ErrnoFromWindowsCode(std::uint32_t code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_ACCESS_DENIED:
    case ERROR_CURRENT_DIRECTORY: return EACCES;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    // Another open of the file does not share what this one asks for: the
    // POSIX seam's lock conflict.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EAGAIN;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_NO_UNICODE_TRANSLATION: return EILSEQ;
    default: return EIO;
  }
}

namespace {

// Records code as the seam's last failure, sets errno from it, returns -1.
int Fail(DWORD code) {
  TWindowsFailure& failure = LastWindowsFailure();
  failure.Code = code;
  failure.Errno = ErrnoFromWindowsCode(code);
  errno = failure.Errno;
  return -1;
}

int FailWithLastError() { return Fail(::GetLastError()); }

// A failure that POSIX names and Windows does not (a folder where a file was
// asked for): errno says it, the system's code stays the one it gave.
int FailAs(int error, DWORD code) {
  Fail(code);
  LastWindowsFailure().Errno = error;
  errno = error;
  return -1;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd)); }

int DescriptorOf(HANDLE handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle)); }

// The UTF-16 name of a UTF-8 one; bytes that are not UTF-8 name no file.
bool WideName(const char* path, std::wstring& wide) {
  if (WideFromUtf8(path, wide)) return true;
  ::SetLastError(ERROR_NO_UNICODE_TRANSLATION);
  return false;
}

bool IsFolder(const std::wstring& name) {
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Opens a file that other programs may read but not write while it is open,
// as both channels ask, and keeps only a file on disk: a device ("CON",
// "NUL", "COM1"), a pipe or a console is no text file, and a folder fails as
// on POSIX with EISDIR.
int OpenFile(const char* path, DWORD access, DWORD disposition) {
  std::wstring name;
  if (!WideName(path, name)) return FailWithLastError();
  const HANDLE handle =
      ::CreateFileW(name.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_ACCESS_DENIED && IsFolder(name)) return FailAs(EISDIR, code);
    return Fail(code);
  }
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    return Fail(ERROR_ACCESS_DENIED);
  }
  return DescriptorOf(handle);
}

bool HandleIsFolder(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  return ::GetFileInformationByHandle(handle, &information) != 0 &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void SetIdentity(const BY_HANDLE_FILE_INFORMATION& information, TFileIdentity& identity) {
  identity.Device = information.dwVolumeSerialNumber;
  identity.Inode = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
}

// Seconds since 1970 of a file time (100 ns since 1601).
std::int64_t UnixSeconds(const FILETIME& time) {
  const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<std::int64_t>(ticks / 10000000u) - 11644473600LL;
}

}  // namespace

int TFileSystem::OpenForWriting(const char* path) { return OpenFile(path, GENERIC_WRITE, OPEN_ALWAYS); }

int TFileSystem::OpenForReading(const char* path) { return OpenFile(path, GENERIC_READ, OPEN_EXISTING); }

// The share mode of the open is the lock: while a channel holds a file,
// another open that would write it (or read one being written) fails with
// ERROR_SHARING_VIOLATION, which the channel reports as code 32 itself.
// Folders are not locked on Windows.
int TFileSystem::Lock(int, bool) { return 0; }

int TFileSystem::Truncate(int fd) {
  const HANDLE handle = HandleOf(fd);
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle)) {
    return FailWithLastError();
  }
  return 0;
}

ssize_t TFileSystem::Read(int fd, void* buffer, std::size_t size) {
  DWORD count = 0;
  const DWORD asked = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
  if (!::ReadFile(HandleOf(fd), buffer, asked, &count, nullptr)) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE) return 0;
    return Fail(code);
  }
  return static_cast<ssize_t>(count);
}

ssize_t TFileSystem::Write(int fd, const void* buffer, std::size_t size) {
  DWORD count = 0;
  const DWORD asked = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
  if (!::WriteFile(HandleOf(fd), buffer, asked, &count, nullptr)) return FailWithLastError();
  return static_cast<ssize_t>(count);
}

int TFileSystem::Close(int fd) { return ::CloseHandle(HandleOf(fd)) ? 0 : FailWithLastError(); }

// A folder's names reach the disk with the rename that made them
// (MOVEFILE_WRITE_THROUGH); FlushFileBuffers takes files only.
int TFileSystem::Sync(int fd) {
  const HANDLE handle = HandleOf(fd);
  if (HandleIsFolder(handle)) return 0;
  return ::FlushFileBuffers(handle) ? 0 : FailWithLastError();
}

// Flushing a whole volume takes an administrator; each file written is
// flushed by its own Sync instead.
int TFileSystem::SyncAll(int fd) { return Sync(fd); }

int TFileSystem::CreateUnique(std::string& path) {
  const std::size_t size = path.size();
  if (size < 6 || path.compare(size - 6, 6, "XXXXXX") != 0) return Fail(ERROR_INVALID_NAME);
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t seed = ::GetTickCount64() ^ (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // A step of a linear congruential sequence per try: the name need only
    // be new, not secret, since CREATE_NEW refuses an existing one.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    std::uint64_t bits = seed >> 16;
    for (std::size_t i = size - 6; i < size; ++i) {
      path[i] = kLetters[bits % 36];
      bits /= 36;
    }
    std::wstring name;
    if (!WideName(path.c_str(), name)) return FailWithLastError();
    const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return DescriptorOf(handle);
    const DWORD code = ::GetLastError();
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) return Fail(code);
  }
  return Fail(ERROR_FILE_EXISTS);
}

int TFileSystem::Rename(const char* from, const char* to, bool replace) {
  std::wstring source;
  std::wstring target;
  if (!WideName(from, source) || !WideName(to, target)) return FailWithLastError();
  // Written through: the rename is on the disk when the call returns, which
  // stands for the POSIX seam's sync of the folder.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  return ::MoveFileExW(source.c_str(), target.c_str(), flags) ? 0 : FailWithLastError();
}

int TFileSystem::Remove(const char* path) {
  std::wstring name;
  if (!WideName(path, name)) return FailWithLastError();
  return ::DeleteFileW(name.c_str()) ? 0 : FailWithLastError();
}

int TFileSystem::MakeFolder(const char* path) {
  std::wstring name;
  if (!WideName(path, name)) return FailWithLastError();
  return ::CreateDirectoryW(name.c_str(), nullptr) ? 0 : FailWithLastError();
}

int TFileSystem::OpenFolder(const char* path) {
  std::wstring name;
  if (!WideName(path, name)) return FailWithLastError();
  // Only FILE_FLAG_BACKUP_SEMANTICS opens a folder; it opens a file as well.
  const HANDLE handle =
      ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FailWithLastError();
  if (!HandleIsFolder(handle)) {
    ::CloseHandle(handle);
    return FailAs(ENOTDIR, ERROR_DIRECTORY);
  }
  return DescriptorOf(handle);
}

int TFileSystem::Status(const char* path, struct stat& status) {
  std::wstring name;
  if (!WideName(path, name)) return FailWithLastError();
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) return FailWithLastError();
  status = {};
  const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const bool readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  status.st_mode =
      static_cast<decltype(status.st_mode)>((folder ? S_IFDIR | 0111 : S_IFREG) | (readOnly ? 0444 : 0666));
  status.st_nlink = 1;
  status.st_size =
      static_cast<decltype(status.st_size)>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  status.st_mtime = static_cast<decltype(status.st_mtime)>(UnixSeconds(data.ftLastWriteTime));
  status.st_atime = static_cast<decltype(status.st_atime)>(UnixSeconds(data.ftLastAccessTime));
  status.st_ctime = static_cast<decltype(status.st_ctime)>(UnixSeconds(data.ftCreationTime));
  return 0;
}

int TFileSystem::Identify(const char* path, TFileIdentity& identity) {
  std::wstring name;
  if (!WideName(path, name)) return FailWithLastError();
  // No access asked: the identity is there even for a file that another
  // program holds without sharing.
  const HANDLE handle = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FailWithLastError();
  const int result = IdentifyOpen(DescriptorOf(handle), identity);
  ::CloseHandle(handle);
  return result;
}

int TFileSystem::IdentifyOpen(int fd, TFileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(HandleOf(fd), &information)) return FailWithLastError();
  SetIdentity(information, identity);
  return 0;
}

TFileSystem& SystemFileSystem() {
  static TFileSystem& system = *new TFileSystem;
  return system;
}
