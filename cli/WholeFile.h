#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "shell/files/FileSystem.h"

// The files quest-cli reads whole (rosters and handed-in sheets), read
// through the file seam with a limit on their size that holds while reading,
// whatever the file claims to be.

enum class TReadOutcome {
  Read,
  Folder,    // the name leads to a folder
  TooLarge,  // more bytes than the limit
  Failed,    // Failure says why
};

struct TWholeFile {
  TReadOutcome Outcome = TReadOutcome::Failed;
  std::string Bytes;    // when Read
  std::string Failure;  // when Failed: "cannot open for reading: ..." or "cannot read: ..."
};

TWholeFile ReadWholeFile(const std::filesystem::path& path, std::size_t limit, TFileSystem& files);
