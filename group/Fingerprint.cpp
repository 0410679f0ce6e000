/*
 * Hashes the reference files into a sha256sum-style listing, then hashes that listing into one
 * fingerprint. Files are read in 64 KB pieces, so their size does not matter to memory. Two
 * listings can be compared afterwards to name the files that differ.
 */
#include "group/Fingerprint.h"

#include <cerrno>
#include <map>

#include "common/GroupError.h"
#include "common/Sha256.h"
#include "group/WholeFile.h"
#include "common/Csv.h"
#include "shell/state/ProgramState.h"
#include "common/Wording.h"

std::string FileSha256(const std::filesystem::path& path, TFileSystem& files) {
  std::string failure;
  const int fd = OpenRegularFile(path, files, failure);
  if (fd < 0) throw GroupError(PathText(path) + ": " + failure);
  TSha256 digest;
  char buffer[65536];
  for (;;) {
    const ssize_t count = files.Read(fd, buffer, sizeof buffer);
    if (count < 0) {
      // Saved before Close, which may overwrite errno.
      const int error = errno;
      files.Close(fd);
      throw GroupError(DescribeErrno(PathText(path), _("cannot read"), error));
    }
    if (count == 0) break;
    try {
      digest.Update(std::string_view(buffer, static_cast<std::size_t>(count)));
    } catch (...) {
      files.Close(fd);
      throw;
    }
  }
  files.Close(fd);
  return digest.HexDigest();
}

std::string ReferenceListing(const std::filesystem::path& dataFolder, TFileSystem& files) {
  std::string listing;
  for (const char* name : {kConsumerFile1Name, kConsumerFile2Name, kHouseTypeFileName, kCityFileName}) {
    // The fixed order, two spaces and newline all enter the fingerprint; changing any of them
    // makes every stored one mismatch.
    listing += FileSha256(dataFolder / TextPath(name), files) + "  " + name + "\n";
  }
  return listing;
}

std::string TextSha256(std::string_view bytes) { return Sha256Hex(bytes); }

std::string ReferenceFingerprint(const std::filesystem::path& dataFolder, TFileSystem& files) {
  return TextSha256(ReferenceListing(dataFolder, files));
}

std::string ChangedReferenceFiles(std::string_view before, std::string_view now) {
  std::map<std::string, std::string> sums;
  for (const std::string_view line : SplitLines(before)) {
    // 64 hex digits and two spaces put the name at offset 66: a massiv1.txt line has 77
    // characters. Shorter lines hold no name and are skipped.
    if (line.size() > 66) sums[std::string(line.substr(66))] = std::string(line.substr(0, 64));
  }
  std::string changed;
  for (const std::string_view line : SplitLines(now)) {
    if (line.size() <= 66) continue;
    const auto old = sums.find(std::string(line.substr(66)));
    // A name absent from before counts as changed.
    if (old == sums.end() || old->second != line.substr(0, 64)) {
      changed += (changed.empty() ? "" : ", ") + std::string(line.substr(66));
    }
  }
  // Reached with nothing to name, as when a file is listed only in before.
  return changed.empty() ? std::string(_("the listing")) : changed;
}
