#include "cli/Translation.h"

// The same on every platform: the folders lie where the build put them
// relative to the program, in the build tree as under any install prefix.

std::filesystem::path LocaleFolder(const std::filesystem::path& executable) {
  return (executable.parent_path() / QUEST_LOCALE_FROM_BIN).lexically_normal();
}

std::filesystem::path SampleDataFolder(const std::filesystem::path& executable) {
  return (executable.parent_path() / QUEST_SAMPLES_FROM_BIN).lexically_normal();
}
