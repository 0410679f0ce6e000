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
inline constexpr const char* kSampleFingerprint = "a14fa2428529db92b51e4c6c54e0f28802c6454fd70f1ab4c393070b1589b7cd";

// What `sha256sum massiv1.txt massiv2.txt massiv3.txt gorod.txt` printed in data/.
inline constexpr const char* kSampleListing =
    "bccbf6cb6d3a245546ba10331c9e66560efff198a9b52181825ff55faf0273f7  massiv1.txt\n"
    "27c1c5dc48233bca77e3ca10b7a54564d530770ac086c19fb458e10f29c809f3  massiv2.txt\n"
    "0a5d5464323175f496cfaefe3089e816bdc4ee8775f28556f73d178a0bf6f929  massiv3.txt\n"
    "41ab06aa6a756b688b486ea399609b17738a6981c7cce48c33e0f398b1f0bb9b  gorod.txt\n";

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
