#pragma once

#include "shell/state/ProgramState.h"
#include "tests/support/TempFolder.h"

// The four reference files of one entry each, enough for the run's files to
// open.
inline void WriteMinimalDataFiles(const TTempFolder& folder) {
  for (const char* name : {kConsumerFile1Name, kConsumerFile2Name, kHouseTypeFileName, kCityFileName}) {
    folder.Write(name, "1\r\n");
  }
}
