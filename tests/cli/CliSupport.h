#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/DataFiles.h"
#include "tests/support/FixedClock.h"
#include "tests/support/TempFolder.h"

// SHA-256 of `sha256sum massiv1.txt massiv2.txt massiv3.txt gorod.txt` run in
// data/, as coreutils computed it.
inline constexpr const char* kSampleFingerprint =
    "a14fa2428529db92b51e4c6c54e0f28802c6454fd70f1ab4c393070b1589b7cd";

inline std::string Fixture(const std::string& name) {
  return TTempFolder::ReadFile(std::filesystem::path(QUEST_FIXTURES_DIR) / name);
}

// The names in a folder, sorted: what a test expects to find there.
inline std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
