#include "group/BatchSteps.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "common/GroupError.h"
#include "common/ShownText.h"
#include "group/Placement.h"
#include "group/SheetCheck.h"
#include "common/Wording.h"

namespace {

// Reads back the code of each student's sheet that is already at its place
// in a folder without a register, trying each rounding from the batch's;
// the sheet must be the student's, with a code a batch gives, and no two
// the same. A file that is not a task sheet is left to the checks of files
// in the way. Returns how many codes were read back.
std::size_t RecoverCodes(std::vector<TPlannedSheet>& plan, const TRoster& roster, TSheetNumbering numbering,
                         const std::filesystem::path& dataFolder, TRounding rounding, const std::filesystem::path& out,
                         TClock& clock, TFileSystem& files) {
  std::vector<TRounding> roundings{rounding};
  for (const TRounding family : kRoundingFamilies) {
    if (family != rounding) roundings.push_back(family);
  }
  std::map<std::string, const TPlannedSheet*> codes;
  std::vector<std::string> problems;
  std::size_t recovered = 0;
  for (TPlannedSheet& sheet : plan) {
    const std::filesystem::path path = out / TextPath(NumberedSheetName(numbering, roster, *sheet.Entry));
    if (TargetKind(path, files) != TTargetKind::RegularFile) continue;
    const TSheetCheck check = CheckSheet(path, dataFolder, clock, roundings, files);
    if (check.Status == TCheckStatus::Unreadable) continue;
    if (check.SurnameUtf8 != sheet.Entry->SurnameUtf8) {
      problems.push_back(Format(_("%s: the surname on it is %s (code %s), not %s"), ShownPath(path).c_str(),
                                ShownName(check.SurnameUtf8).c_str(), ShownName(check.TaskCodeUtf8).c_str(),
                                ShownName(sheet.Entry->SurnameUtf8).c_str()));
      continue;
    }
    if (!IsBatchCode(check.TaskCodeUtf8)) {
      problems.push_back(Format(_("%s prints the code %s, which is not a code of a batch (1 to 7 digits)"),
                                ShownPath(path).c_str(), ShownName(check.TaskCodeUtf8).c_str()));
      continue;
    }
    const auto [other, fresh] = codes.emplace(check.TaskCodeUtf8, &sheet);
    if (!fresh) {
      problems.push_back(Format(_("%s prints the code %s, as does the sheet with the surname %s"),
                                ShownPath(path).c_str(), ShownName(check.TaskCodeUtf8).c_str(),
                                ShownName(other->second->Entry->SurnameUtf8).c_str()));
      continue;
    }
    sheet.Code = check.TaskCodeUtf8;
    // A sheet some rounding gives keeps that rounding; an edited one gets
    // the batch's when it is written again.
    sheet.Rounding = check.Status == TCheckStatus::Matches ? check.Rounding : rounding;
    sheet.Recovered = true;
    ++recovered;
  }
  if (!problems.empty()) {
    throw GroupError(ProblemList(problems, Format(_("nothing written: %s is missing, and a code already handed out "
                                                    "never passes to another student; put the register back, or move "
                                                    "these sheets away"),
                                                  kRegisterFileName)));
  }
  return recovered;
}

}  // namespace

namespace {

// The rounding new students get: the one asked for, else the one every
// registered student has, else the default.
TRounding NewStudentsRounding(const TBatchRun& run) {
  const TRegister& previous = run.Previous;
  if (run.Request.Rounding) return *run.Request.Rounding;
  if (!previous.Rows.empty() && std::all_of(previous.Rows.begin(), previous.Rows.end(), [&](const TRegisterRow& row) {
        return row.Rounding == previous.Rows.front().Rounding;
      })) {
    return previous.Rows.front().Rounding;
  }
  return kDefaultRounding;
}

// Without a register, a sheet already at a student's place keeps the code
// it prints: a lost register must never hand a student a second code.
void AdoptRecoveredCodes(TBatchRun& run, TRounding newRounding) {
  const TBatchRequest& request = run.Request;
  TBatchResult& result = run.Result;
  const TRoster& roster = run.Roster;
  std::vector<TPlannedSheet>& plan = run.Plan;
  result.Recovered = RecoverCodes(plan, roster, run.Numbering, request.DataFolder, newRounding, request.OutFolder,
                                  run.Clock, DrawingFiles(run));
  std::vector<std::string> adopted;
  for (const TPlannedSheet& sheet : plan) {
    if (!sheet.Recovered) continue;
    const std::string name = NumberedSheetName(run.Numbering, roster, *sheet.Entry);
    result.RecoveredSheets.emplace_back(name, sheet.Code);
    adopted.push_back(Format(_("%s (code %s)"), ShownName(name).c_str(), sheet.Code.c_str()));
  }
  // A sheet a student put there keeps the code it prints, whoever chose
  // it: the teacher sees which, and checks them.
  if (result.Recovered > 0) {
    run.Reporter.Warning(Format(WordingPlural("%s is missing: the code of %zu sheet already in the folder is read back "
                                              "from it: %s",
                                              "%s is missing: the codes of %zu sheets already in the folder are read "
                                              "back from them: %s",
                                              result.Recovered),
                                PathText(result.RegisterPath).c_str(), result.Recovered, ShortList(adopted).c_str()));
  }
}

// Codes: the register's and the sheets' stay; new students get the next ones free.
void GiveNewCodes(TBatchRun& run, TRounding newRounding) {
  const TBatchRequest& request = run.Request;
  TBatchResult& result = run.Result;
  std::set<std::int32_t> taken;
  const auto codeValue = [](const std::string& code) {
    std::int32_t value = 0;  // 1 to 7 digits, as ParseRegister and RecoverCodes let through
    std::from_chars(code.data(), code.data() + code.size(), value);
    return value;
  };
  for (const TRegisterRow& row : run.Previous.Rows) taken.insert(codeValue(row.TaskCode));
  for (const TPlannedSheet& sheet : run.Plan) {
    if (sheet.Recovered) taken.insert(codeValue(sheet.Code));
  }
  std::int32_t next = -1;
  std::size_t keepOwnRounding = 0;
  for (TPlannedSheet& sheet : run.Plan) {
    if (sheet.Row != nullptr) {
      sheet.Code = sheet.Row->TaskCode;
      sheet.Rounding = sheet.Row->Rounding;
      if (request.Rounding && sheet.Rounding != *request.Rounding) ++keepOwnRounding;
      continue;
    }
    if (sheet.Recovered) continue;
    sheet.Rounding = newRounding;
    if (next < 0) next = request.FirstCode ? *request.FirstCode : FirstCodeFromClock(run.Clock);
    if (taken.size() >= static_cast<std::size_t>(kCodeLimit)) {
      throw GroupError(Format(_("%s: more students than there are codes"), ShownPath(request.Roster).c_str()));
    }
    while (taken.count(next) != 0) next = (next + 1) % kCodeLimit;
    sheet.Code = std::to_string(next);
    taken.insert(next);
    if (result.FirstCode.empty()) result.FirstCode = sheet.Code;
    result.LastCode = sheet.Code;
    ++result.New;
  }

  if (keepOwnRounding > 0) {
    run.Reporter.Warning(Format(WordingPlural("%zu registered student keeps the rounding the register gives, not %s: a "
                                              "code's sheet never changes",
                                              "%zu registered students keep the rounding the register gives, not %s: a "
                                              "code's sheet never changes",
                                              keepOwnRounding),
                                keepOwnRounding, std::string(RoundingName(*request.Rounding)).c_str()));
  }
}

// The survey finds a variant of its own for every code of the code space,
// so this stays silent while the generator is the one it surveyed; should
// two codes of one roster ever share a variant, the teacher hears of it.
void WarnOfSameVariants(TBatchRun& run) {
  const std::size_t count = run.Roster.Entries.size();
  std::vector<std::string> codes;
  std::vector<TDrawnVariant> variants;
  codes.reserve(count);
  variants.reserve(count);
  for (const TPlannedSheet& sheet : run.Plan) {
    codes.push_back(sheet.Code);
    variants.push_back(DrawnVariantOf(TextToInteger(sheet.Code).Value, sheet.Rounding));
  }
  for (const std::string& warning : SameVariantWarnings(run.Roster.Entries, codes, variants)) {
    run.Reporter.Warning(warning);
  }
}

}  // namespace

// Codes and roundings: the register's stay, a lost register's are read back
// from the sheets, new students get the next codes free. Warns of students
// who would get the same variant.
void GiveCodes(TBatchRun& run) {
  const TRounding newRounding = NewStudentsRounding(run);
  if (!run.Result.Reissued) AdoptRecoveredCodes(run, newRounding);
  GiveNewCodes(run, newRounding);
  WarnOfSameVariants(run);
}
