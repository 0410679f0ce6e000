#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "shell/files/FileSystem.h"

// The files quest-cli reads (rosters, handed-in sheets, reference files),
// opened through the file seam: regular files only, without waiting for
// anything, and read whole with a limit on their size that holds while
// reading, whatever the file claims to be.

enum class TReadOutcome {
  Read,
  Folder,    // the name leads to a folder
  TooLarge,  // more bytes than the limit
  Failed,    // Failure says why
};

struct TWholeFile {
  TReadOutcome Outcome = TReadOutcome::Failed;
  std::string Bytes;    // when Read
  std::string Failure;  // when Failed, to follow the file's name: "cannot read: ..."
};

TWholeFile ReadWholeFile(const std::filesystem::path& path, std::size_t limit, TFileSystem& files);

// Opens a regular file for reading through the seam; -1 with failure set to
// what to say after the file's name when it cannot.
int OpenRegularFile(const std::filesystem::path& path, TFileSystem& files, std::string& failure);
