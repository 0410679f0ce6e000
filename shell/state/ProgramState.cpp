#include "shell/state/ProgramState.h"

#include <string>
#include <vector>

void OpenProgramFiles(TProgramState& state) { OpenProgramFiles(state, TProgramFileNames{}); }

void OpenProgramFiles(TProgramState& state, const TProgramFileNames& names) {
  const std::string referenceFiles[] = {names.ConsumerFile1, names.ConsumerFile2, names.HouseTypeFile, names.CityFile};
  state.SheetFile.CreateForWriting(names.Sheet, referenceFiles);
  state.ConsumerFile1.OpenForReading(names.ConsumerFile1);
  state.ConsumerFile2.OpenForReading(names.ConsumerFile2);
  state.HouseTypeFile.OpenForReading(names.HouseTypeFile);
  state.CityFile.OpenForReading(names.CityFile);
}

void CloseProgramFiles(TProgramState& state) {
  for (TTextChannel* channel :
       {&state.CityFile, &state.HouseTypeFile, &state.ConsumerFile2, &state.ConsumerFile1, &state.SheetFile}) {
    if (channel->Mode() != TChannelMode::NotOpen) channel->Close();
  }
}

void RecreateSheetIfGone(TProgramState& state) {
  // When that cannot be told, the sheet is opened again under its name too:
  // a sheet the run ends with exit code 0 is always found under its name.
  if (state.SheetFile.Mode() != TChannelMode::Writing || state.SheetFile.NameLeadsToOpenFile()) return;
  // The reference files that were opened keep their names in their channels.
  std::vector<std::string> referenceFiles;
  for (const TTextChannel* channel :
       {&state.ConsumerFile1, &state.ConsumerFile2, &state.HouseTypeFile, &state.CityFile}) {
    if (!channel->Name().empty()) referenceFiles.push_back(channel->Name());
  }
  state.SheetFile.CreateForWriting(state.SheetFile.Name(), referenceFiles);
}

bool EnterStartUp(TProgramState& state) {
  --state.LifecycleCounter;
  return state.LifecycleCounter == -1;
}

bool EnterEndOfRun(TProgramState& state) {
  ++state.LifecycleCounter;
  return state.LifecycleCounter == 0;
}
