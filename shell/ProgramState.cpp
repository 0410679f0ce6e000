/*
 * Opens and closes the program's five text files as a group, and balances start-ups against ends
 * of run in LifecycleCounter.
 */
#include "shell/ProgramState.h"

void OpenProgramFiles(TProgramState& state) {
  state.SheetFile.CreateForWriting(kSheetFileName);
  state.ConsumerFile1.OpenForReading(kConsumerFile1Name);
  state.ConsumerFile2.OpenForReading(kConsumerFile2Name);
  state.HouseTypeFile.OpenForReading(kHouseTypeFileName);
  state.CityFile.OpenForReading(kCityFileName);
}

void CloseProgramFiles(TProgramState& state) {
  for (TTextChannel* channel : {&state.CityFile, &state.HouseTypeFile, &state.ConsumerFile2,
                                &state.ConsumerFile1, &state.SheetFile}) {
    // Close on a channel that is not open fails with kChannelNotOpen.
    if (channel->Mode() != TChannelMode::NotOpen) channel->Close();
  }
}

bool EnterStartUp(TProgramState& state) {
  // From 0, the first call gives -1 and true, a second -2 and false.
  --state.LifecycleCounter;
  return state.LifecycleCounter == -1;
}

bool EnterEndOfRun(TProgramState& state) {
  ++state.LifecycleCounter;
  return state.LifecycleCounter == 0;
}
