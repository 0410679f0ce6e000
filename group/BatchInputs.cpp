#include "group/BatchSteps.h"

#include "common/GroupError.h"
#include "common/ShownText.h"
#include "group/Fingerprint.h"
#include "group/Placement.h"
#include "group/ReferenceCheck.h"
#include "common/Wording.h"

// The roster, the reference files usable, and their fingerprint.
void ReadBatchInputs(TBatchRun& run) {
  const TBatchRequest& request = run.Request;
  run.Roster = ReadRoster(request.Roster, request.RosterColumn, run.Files, request.RosterSheet);
  run.Result.FoundColumn = run.Roster.FoundColumn;
  run.Result.FoundHeader = run.Roster.FoundHeader;
  run.Result.FoundRow = run.Roster.FoundRow;
  if (run.Roster.Entries.size() > static_cast<std::size_t>(kCodeLimit)) {
    throw GroupError(Format(_("%s: more students than there are codes"), ShownPath(request.Roster).c_str()));
  }
  RequireUsableReferenceFiles(request.DataFolder, request.AllowOddData, run.Files);
  run.References = std::make_unique<TReferenceFilesInMemory>(request.DataFolder, run.Files);
  run.Listing = run.References->Listing();
  run.Result.Fingerprint = TextSha256(run.Listing);
}

// The register in the output folder, when there is one.
void ReadPreviousRegister(TBatchRun& run) {
  const std::filesystem::path& out = run.Request.OutFolder;
  TBatchResult& result = run.Result;
  result.RegisterPath = out / kRegisterFileName;
  result.ListingPath = out / kReferenceListingFileName;
  if (run.Request.Pdf) result.PdfPath = out / kBatchPdfName;
  // A register that is not a regular file is no register: it is refused
  // below as any file in the way is.
  result.Reissued = TargetKind(result.RegisterPath, run.Files) == TTargetKind::RegularFile;
  if (result.Reissued) run.Previous = ReadRegister(result.RegisterPath, run.Files);
  // A register opened in a spreadsheet and saved as a workbook beside, its
  // CSV gone, is the register still; the batch writes register.csv again.
  for (const char* saved : {"register.xlsx", "register.ods"}) {
    if (result.Reissued || TargetKind(out / saved, run.Files) != TTargetKind::RegularFile) continue;
    run.Previous = ReadRegister(out / saved, run.Files);
    result.Reissued = true;
    result.RegisterReadFrom = out / saved;
  }
  // A folder an earlier version issued keeps its sheets' numbers, the roster
  // lines, so that no sheet moves unasked; --renumber, which renames them
  // anyway, numbers it by place from then on.
  if (result.Reissued && run.Previous.Numbering == TSheetNumbering::ByLine && !run.Request.Renumber) {
    run.Numbering = TSheetNumbering::ByLine;
  }
  // Its register lost, such a folder is known by a student's sheet under the
  // line's number that no student's place gives: the codes its sheets print
  // are read back from their own names.
  if (!result.Reissued) {
    std::set<std::string> byPlace;
    for (const TRosterEntry& entry : run.Roster.Entries) {
      byPlace.insert(NumberedSheetName(TSheetNumbering::ByPlace, run.Roster, entry));
    }
    for (const TRosterEntry& entry : run.Roster.Entries) {
      const std::string name = NumberedSheetName(TSheetNumbering::ByLine, run.Roster, entry);
      if (byPlace.count(name) == 0 && TargetKind(out / TextPath(name), run.Files) == TTargetKind::RegularFile) {
        run.Numbering = TSheetNumbering::ByLine;
        break;
      }
    }
  }
}
