// Feeds arbitrary bytes to the four reference-list loads. Whatever a data file
// holds, every entry must stay a non-empty text of at most its width, and no
// load may read or write outside its list (the sanitizers watch that).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "generator/ReferenceLists.h"
#include "shell/state/ProgramState.h"

namespace {

std::string InputPath;

void RemoveInput() { std::remove(InputPath.c_str()); }

template <std::size_t W, std::size_t N>
void Check(const std::array<TBoundedText<W>, N>& list) {
  for (const TBoundedText<W>& entry : list) {
    const std::string& text = entry.Text;
    if (text.empty() || text.size() > W) std::abort();
    // A read entry starts after the skipped blanks and stops before a CR or
    // a byte 26; no default breaks these either.
    if (static_cast<unsigned char>(text[0]) <= ' ') std::abort();
    if (text.find_first_of("\r\x1A") != std::string::npos) std::abort();
  }
}

void CheckAll(const TProgramState& state) {
  Check(state.ConsumerList1);
  Check(state.ConsumerList2);
  Check(state.HouseTypeList);
  Check(state.CityList);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // One file per fuzzing process, rewritten for every input.
  std::string pattern = (std::filesystem::temp_directory_path() / "quest-fuzz-XXXXXX").string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) std::abort();
  close(fd);
  InputPath = pattern;
  std::atexit(RemoveInput);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(InputPath.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  if (std::fclose(file) != 0) std::abort();

  // Each list shape reads the whole input through a channel of its own.
  TProgramState state;
  for (TTextChannel* channel : {&state.ConsumerFile1, &state.ConsumerFile2, &state.HouseTypeFile, &state.CityFile}) {
    channel->OpenForReading(InputPath);
  }
  // Twice, as after an interrupted Save action: the second load reads on.
  for (int round = 0; round < 2; ++round) {
    LoadConsumerList1(state);
    LoadConsumerList2(state);
    LoadHouseTypeList(state);
    LoadCityList(state);
    CheckAll(state);
  }
  return 0;
}
