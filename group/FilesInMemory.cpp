#include "group/FilesInMemory.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "group/Fingerprint.h"
#include "group/ReferenceCheck.h"
#include "group/SheetIssuer.h"

int NewMemoryDescriptor() {
  // Wraps round long after any descriptor of the first round was closed.
  static std::atomic<unsigned> next{0};
  return static_cast<int>((1u << 30) | (next.fetch_add(1, std::memory_order_relaxed) & ((1u << 30) - 1)));
}

TReferenceFilesInMemory::TReferenceFilesInMemory(const std::filesystem::path& dataFolder, TFileSystem& behind)
    : TFilesInFront(behind) {
  // The names as the sheet's run opens them.
  const TProgramFileNames names = ProgramFileNames(dataFolder, kSheetFileName);
  const std::string* paths[] = {&names.ConsumerFile1, &names.ConsumerFile2, &names.HouseTypeFile, &names.CityFile};
  const char* fileNames[] = {kConsumerFile1Name, kConsumerFile2Name, kHouseTypeFileName, kCityFileName};
  for (std::size_t i = 0; i < Held.size(); ++i) {
    THeld& held = Held[i];
    held.Path = *paths[i];
    held.Bytes = ReadReferenceFile(TextPath(held.Path), behind);
    held.Identified = behind.Identify(held.Path.c_str(), held.Identity) == 0;
    ListingText += TextSha256(held.Bytes) + "  " + fileNames[i] + "\n";
  }
}

const TReferenceFilesInMemory::THeld* TReferenceFilesInMemory::Find(const char* path) const {
  for (const THeld& held : Held) {
    if (held.Path == path) return &held;
  }
  return nullptr;
}

TReferenceFilesInMemory::TOpened* TReferenceFilesInMemory::Opened(int fd) {
  const auto found = Open.find(fd);
  return found == Open.end() ? nullptr : &found->second;
}

int TReferenceFilesInMemory::OpenForReading(const char* path) {
  const THeld* held = Find(path);
  if (held == nullptr) return Behind.OpenForReading(path);
  const int fd = NewMemoryDescriptor();
  Open[fd] = {held, 0};
  return fd;
}

int TReferenceFilesInMemory::Lock(int fd, bool exclusive) {
  // Nothing on disk is open; what is read cannot change under the reader.
  return Opened(fd) != nullptr ? 0 : Behind.Lock(fd, exclusive);
}

ssize_t TReferenceFilesInMemory::Read(int fd, void* buffer, std::size_t size) {
  TOpened* opened = Opened(fd);
  if (opened == nullptr) return Behind.Read(fd, buffer, size);
  const std::string& bytes = opened->File->Bytes;
  const std::size_t count = std::min(size, bytes.size() - opened->Offset);
  std::memcpy(buffer, bytes.data() + opened->Offset, count);
  opened->Offset += count;
  return static_cast<ssize_t>(count);
}

int TReferenceFilesInMemory::Close(int fd) {
  if (Open.erase(fd) != 0) return 0;
  return Behind.Close(fd);
}

int TReferenceFilesInMemory::IdentifyOpen(int fd, TFileIdentity& identity) {
  // The file as it was read; whether a name leads to a file now is always
  // asked of the disk (Identify), so a sheet is never written over one.
  TOpened* opened = Opened(fd);
  if (opened == nullptr) return Behind.IdentifyOpen(fd, identity);
  if (!opened->File->Identified) {
    errno = ENOENT;
    return -1;
  }
  identity = opened->File->Identity;
  return 0;
}
