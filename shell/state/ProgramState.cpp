#include "shell/state/ProgramState.h"

void OpenProgramFiles(TProgramState& state) { OpenProgramFiles(state, TProgramFileNames{}); }

void OpenProgramFiles(TProgramState& state, const TProgramFileNames& names) {
  state.SheetFile.CreateForWriting(names.Sheet);
  state.ConsumerFile1.OpenForReading(names.ConsumerFile1);
  state.ConsumerFile2.OpenForReading(names.ConsumerFile2);
  state.HouseTypeFile.OpenForReading(names.HouseTypeFile);
  state.CityFile.OpenForReading(names.CityFile);
}

void CloseProgramFiles(TProgramState& state) {
  for (TTextChannel* channel : {&state.CityFile, &state.HouseTypeFile, &state.ConsumerFile2,
                                &state.ConsumerFile1, &state.SheetFile}) {
    if (channel->Mode() != TChannelMode::NotOpen) channel->Close();
  }
}

bool EnterStartUp(TProgramState& state) {
  --state.LifecycleCounter;
  return state.LifecycleCounter == -1;
}

bool EnterEndOfRun(TProgramState& state) {
  ++state.LifecycleCounter;
  return state.LifecycleCounter == 0;
}
