#pragma once

#include <filesystem>

#include "shell/state/ProgramState.h"
#include "tests/support/TempFolder.h"

// The sample reference files under data/, from which the golden sheets were
// drawn.
inline const std::filesystem::path kSampleData = std::filesystem::path(QUEST_SOURCE_DIR) / "data";

// The four reference files of one entry each, enough for the run's files to
// open.
inline void WriteMinimalDataFiles(const TTempFolder& folder) {
  for (const char* name : {kConsumerFile1Name, kConsumerFile2Name, kHouseTypeFileName, kCityFileName}) {
    folder.Write(name, "1\r\n");
  }
}

// Copies the sample reference files into folder, where the run's fixed names
// find them.
inline void CopySampleDataFiles(const TTempFolder& folder) {
  for (const char* name : {kConsumerFile1Name, kConsumerFile2Name, kHouseTypeFileName, kCityFileName}) {
    std::filesystem::copy_file(kSampleData / name, folder.Path() / name);
  }
}
