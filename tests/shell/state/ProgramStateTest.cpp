/*
 * Follows the program's state from its zeroed beginning through opening and closing its five
 * files. OpenProgramFiles empties the sheet first and then opens the data files, stopping at the
 * first failure; CloseProgramFiles goes through the open channels and also stops at a failure.
 * EnterStartUp and EnterEndOfRun guard these phases, the second depending on the first.
 * RecreateSheetIfGone belongs between opening and writing: it makes sure that the sheet's channel
 * leads to the file now found under the sheet's name.
 */
#include "shell/state/ProgramState.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/files/IoError.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/DataFiles.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(ProgramState, StartsZeroedAndClosed) {
  TProgramState state;
  EXPECT_EQ(state.SurnameText, "");
  EXPECT_EQ(state.TaskCodeText, "");
  EXPECT_EQ(state.Seed, 0);
  EXPECT_EQ(state.State, 0.0);
  EXPECT_EQ(state.ConsumerList2[337].Text, "");
  EXPECT_EQ(state.CityList[19].Text, "");
  EXPECT_EQ(state.LvCoords[16].Text, "");
  EXPECT_EQ(state.HvConsumerIdx[25], 0);
  EXPECT_EQ(state.SubstationLetter1, '\0');
  EXPECT_EQ(state.DevelopmentProspect, 0);
  EXPECT_EQ(state.LifecycleCounter, 0);
  for (const TTextChannel* channel :
       {&state.SheetFile, &state.ConsumerFile1, &state.ConsumerFile2, &state.HouseTypeFile, &state.CityFile}) {
    EXPECT_EQ(channel->Mode(), TChannelMode::NotOpen);
  }
  // The index counts from 1: 16, read above, is the highest, and both neighbours of the range
  // throw instead of reaching other memory.
  EXPECT_THROW(state.LvCoords[0], std::out_of_range);
  EXPECT_THROW(state.LvCoords[17], std::out_of_range);
}

TEST(ProgramState, StartUpEmptiesTheSheetAndOpensTheDataFiles) {
  TTempFolder folder;
  WriteMinimalDataFiles(folder);
  folder.Write(kSheetFileName, "last year's sheet");
  TProgramState state;
  OpenProgramFiles(state);
  // Read while the channel is still open, so the old text was removed by the start-up itself and
  // not by the close.
  EXPECT_EQ(folder.Read(kSheetFileName), "");
  EXPECT_EQ(state.SheetFile.Mode(), TChannelMode::Writing);
  EXPECT_EQ(state.CityFile.Mode(), TChannelMode::Reading);
  EXPECT_EQ(state.CityFile.Name(), "gorod.txt");
  CloseProgramFiles(state);
  EXPECT_EQ(state.SheetFile.Mode(), TChannelMode::NotOpen);
  EXPECT_EQ(state.ConsumerFile1.Mode(), TChannelMode::NotOpen);
}

TEST(ProgramState, FailedStartUpStopsAtTheMissingFileAndCloseTakesOnlyOpenChannels) {
  TTempFolder folder;
  WriteMinimalDataFiles(folder);
  std::filesystem::remove(folder.Path() / kConsumerFile2Name);
  TProgramState state;
  try {
    OpenProgramFiles(state);
    FAIL() << "start-up must fail";
  } catch (const IoError& error) {
    EXPECT_EQ(error.Code, kFileNotFound);
    EXPECT_EQ(error.FileName, kConsumerFile2Name);
  }
  // These modes show the order of opening: the file before the missing one is open, those after it
  // were not tried. The close below therefore has to skip channels that are not open.
  EXPECT_EQ(state.ConsumerFile1.Mode(), TChannelMode::Reading);
  EXPECT_EQ(state.ConsumerFile2.Mode(), TChannelMode::NotOpen);
  EXPECT_EQ(state.HouseTypeFile.Mode(), TChannelMode::NotOpen);
  EXPECT_EQ(state.CityFile.Mode(), TChannelMode::NotOpen);

  // Eleven bytes do not fill a 128-byte block, so they reach the file only when the channel is
  // closed.
  state.SheetFile.WriteText("blank sheet");
  CloseProgramFiles(state);
  EXPECT_EQ(state.SheetFile.Mode(), TChannelMode::NotOpen);
  EXPECT_EQ(folder.Read(kSheetFileName), "blank sheet");
}

TEST(ProgramState, StartUpTakesFileNamesFromElsewhere) {
  TTempFolder folder;
  std::filesystem::create_directory(folder.Path() / "lists");
  for (const char* name : {kConsumerFile1Name, kConsumerFile2Name, kHouseTypeFileName}) {
    folder.Write(std::string("lists/") + name, "1\r\n");
  }
  TProgramFileNames names;
  names.Sheet = "out.txt";
  names.ConsumerFile1 = "lists/massiv1.txt";
  names.ConsumerFile2 = "lists/massiv2.txt";
  names.HouseTypeFile = "lists/massiv3.txt";
  // The last file to be opened is the missing one, so all the other given names have been used by
  // the time the start-up fails.
  names.CityFile = "lists/gorod.txt";  // missing
  TProgramState state;
  try {
    OpenProgramFiles(state, names);
    FAIL() << "start-up must fail";
  } catch (const IoError& error) {
    EXPECT_EQ(error.Code, kFileNotFound);
    EXPECT_EQ(error.FileName, "lists/gorod.txt");
  }
  EXPECT_EQ(state.SheetFile.Name(), "out.txt");
  EXPECT_EQ(state.HouseTypeFile.Name(), "lists/massiv3.txt");
  EXPECT_EQ(state.HouseTypeFile.Mode(), TChannelMode::Reading);
  // The given name replaces the default one; no sheet appears under both.
  EXPECT_FALSE(folder.Exists(kSheetFileName));
  CloseProgramFiles(state);
}

TEST(ProgramState, FirstFailedCloseLeavesTheLaterChannelsOpen) {
  TTempFolder folder;
  WriteMinimalDataFiles(folder);
  TFailingFileSystem files;
  files.FailingCall = TFailingFileSystem::TCall::Close;
  files.FailAt = 2;  // the second close: massiv3.txt
  TProgramState state(files);
  OpenProgramFiles(state);
  try {
    CloseProgramFiles(state);
    FAIL() << "the close must fail";
  } catch (const IoError& error) {
    EXPECT_EQ(error.FileName, kHouseTypeFileName);
  }
  // Closing runs from the city file back towards the sheet. The failure at the second channel ends
  // it, so the two consumer files and the sheet keep their modes.
  EXPECT_EQ(state.CityFile.Mode(), TChannelMode::NotOpen);
  EXPECT_EQ(state.ConsumerFile2.Mode(), TChannelMode::Reading);
  EXPECT_EQ(state.ConsumerFile1.Mode(), TChannelMode::Reading);
  EXPECT_EQ(state.SheetFile.Mode(), TChannelMode::Writing);
}

TEST(ProgramState, StartUpAndEndOfRunAreOnceOnly) {
  TProgramState state;
  EXPECT_FALSE(EnterEndOfRun(state)) << "no end-of-run without a start-up";
  TProgramState started;
  EXPECT_TRUE(EnterStartUp(started));
  EXPECT_FALSE(EnterStartUp(started));
  TProgramState ended;
  EXPECT_TRUE(EnterStartUp(ended));
  // Only the first request gets true, and whoever gets it runs the end-of-run action; later ones
  // must leave the closed sheet alone.
  EXPECT_TRUE(EnterEndOfRun(ended));
  EXPECT_FALSE(EnterEndOfRun(ended));
  EXPECT_FALSE(EnterEndOfRun(ended));
}

TEST(ProgramState, ASheetThatIsADataFileIsRefusedBeforeAnythingIsEmptied) {
  for (const char* dataFile : {kConsumerFile1Name, kConsumerFile2Name, kHouseTypeFileName, kCityFileName}) {
    SCOPED_TRACE(dataFile);
    TTempFolder folder;
    WriteMinimalDataFiles(folder);
    // The names differ but lead to one file, so comparing names would miss this. The check has to
    // compare the files themselves, before the sheet is emptied.
    std::filesystem::create_symlink(dataFile, kSheetFileName);
    TProgramState state;
    try {
      OpenProgramFiles(state);
      // Records the failure without leaving the test, so the remaining data files are still tried.
      ADD_FAILURE() << "start-up must fail";
    } catch (const IoError& error) {
      EXPECT_EQ(error.Code, kSharingViolation);
      EXPECT_EQ(error.Operation, "CreateForWriting");
    }
    EXPECT_EQ(state.SheetFile.Mode(), TChannelMode::NotOpen);
    EXPECT_EQ(state.ConsumerFile1.Mode(), TChannelMode::NotOpen);
    EXPECT_EQ(folder.Read(dataFile), "1\r\n");
  }
}

// A run whose sheet was opened at start-up, in a folder of its own.
class SheetGoneTest : public ::testing::Test {
 protected:
  SheetGoneTest() {
    // The data files must be there first, or opening would throw and no test of this class would
    // start.
    WriteMinimalDataFiles(folder);
    OpenProgramFiles(state);
  }

  // The five bytes stay in the channel until the close, so the file that holds them afterwards is
  // the one the channel was bound to at the end.
  void WriteAndClose() {
    state.SheetFile.WriteText("sheet");
    CloseProgramFiles(state);
  }

  TTempFolder folder;
  TProgramState state;
};

TEST_F(SheetGoneTest, ASheetStillInPlaceIsKept) {
  RecreateSheetIfGone(state);
  WriteAndClose();
  EXPECT_EQ(folder.Read(kSheetFileName), "sheet");
}

TEST_F(SheetGoneTest, ARemovedSheetIsCreatedAnew) {
  // On a POSIX system the open descriptor outlives the removed name. Without a new sheet the text
  // would go into a file that nobody can find.
  std::filesystem::remove(kSheetFileName);
  RecreateSheetIfGone(state);
  WriteAndClose();
  EXPECT_EQ(folder.Read(kSheetFileName), "sheet");
}

TEST_F(SheetGoneTest, AReplacedSheetIsEmptiedAndWritten) {
  // The channel's descriptor follows the renamed file, while the sheet's name now leads to another
  // one. That the name exists is not enough; it must still be the same file.
  std::filesystem::rename(kSheetFileName, "moved.txt");
  folder.Write(kSheetFileName, "someone else's text");
  RecreateSheetIfGone(state);
  WriteAndClose();
  EXPECT_EQ(folder.Read(kSheetFileName), "sheet");
  // The text went to the new file alone; the moved one is as empty as the start-up left it.
  EXPECT_EQ(folder.Read("moved.txt"), "");
}

TEST_F(SheetGoneTest, ADataFileMovedToTheSheetsNameIsNeverEmptied) {
  std::filesystem::remove(kSheetFileName);
  std::filesystem::create_symlink(kCityFileName, kSheetFileName);
  try {
    RecreateSheetIfGone(state);
    FAIL() << "the data file must not be emptied";
  } catch (const IoError& error) {
    EXPECT_EQ(error.Code, kSharingViolation);
  }
  EXPECT_EQ(folder.Read(kCityFileName), "1\r\n");
  // The channel had already let go of the removed sheet when the new one was refused, so nothing
  // can be written through it any more.
  EXPECT_EQ(state.SheetFile.Mode(), TChannelMode::NotOpen);
}

TEST_F(SheetGoneTest, ASheetWhoseFolderIsGoneCannotBeCreated) {
  const std::filesystem::path path = folder.Path();
  std::filesystem::remove_all(path);
  try {
    RecreateSheetIfGone(state);
    FAIL() << "there is no folder to create the sheet in";
  } catch (const IoError& error) {
    EXPECT_EQ(error.Code, kFileNotFound);
    EXPECT_EQ(error.FileName, kSheetFileName);
  }
  std::filesystem::create_directory(path);  // for the folder's own clean-up
}

TEST(ProgramState, ASheetWhoseFileCannotBeToldIsOpenedAgainUnderItsName) {
  TTempFolder folder;
  WriteMinimalDataFiles(folder);
  TFailingFileSystem files;
  files.FailingCall = TFailingFileSystem::TCall::IdentifyOpen;
  files.FailAt = 2;  // the first is the start-up's own, before emptying
  TProgramState state(files);
  OpenProgramFiles(state);
  // With the name gone, text sent through the old descriptor would be lost. Finding it under the
  // name below proves that a sheet which cannot be identified is opened again, not presumed to be
  // in place.
  std::filesystem::remove(kSheetFileName);
  RecreateSheetIfGone(state);
  state.SheetFile.WriteText("sheet");
  CloseProgramFiles(state);
  EXPECT_EQ(folder.Read(kSheetFileName), "sheet");
}

}  // namespace
