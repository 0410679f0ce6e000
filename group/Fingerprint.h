#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "shell/files/FileSystem.h"

// The fingerprint of the four reference files tells whether they are still the
// ones a batch was issued from. It is the SHA-256 of the listing that
// `sha256sum massiv1.txt massiv2.txt massiv3.txt gorod.txt` prints in the data
// folder, so anyone can recompute it with
//   sha256sum massiv1.txt massiv2.txt massiv3.txt gorod.txt | sha256sum
// and it does not depend on where the folder is.

// Lower-case hex SHA-256 of a file's bytes. Throws GroupError naming the file.
std::string FileSha256(const std::filesystem::path& path, TFileSystem& files = SystemFileSystem());

// What `sha256sum massiv1.txt massiv2.txt massiv3.txt gorod.txt` prints in
// dataFolder. Throws GroupError naming the first file that cannot be read.
std::string ReferenceListing(const std::filesystem::path& dataFolder, TFileSystem& files = SystemFileSystem());

// Lower-case hex SHA-256 of bytes.
std::string TextSha256(std::string_view bytes);

// The fingerprint of the reference files in dataFolder: the SHA-256 of their
// listing. Throws GroupError naming the first file that cannot be read.
std::string ReferenceFingerprint(const std::filesystem::path& dataFolder, TFileSystem& files = SystemFileSystem());

// The files whose checksums differ between two listings, as "gorod.txt" or
// "massiv1.txt, gorod.txt", for telling which reference file changed.
std::string ChangedReferenceFiles(std::string_view before, std::string_view now);
