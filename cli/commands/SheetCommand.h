#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "generator/Rounding.h"
#include "shell/state/ProgramState.h"

// What issue and ask share: the options of one sheet, and its issuing.
struct TSheetOptions {
  std::string Data = ".";
  std::string Out = kSheetFileName;
  bool Force = false;
  bool AllowOddData = false;
  std::string Rounding{RoundingName(kDefaultRounding)};
};

// --data, --out, --force, --allow-odd-data and --rounding, in that order.
void AddSheetOptions(CLI::App& command, TSheetOptions& options);

// Refuses an --out that names a PDF: issue would write a text sheet under
// it, which no PDF viewer opens.
void CheckSheetOut(const TSheetOptions& options);

// Writes the sheet of a surname and a code, both UTF-8 as typed, and says so.
int IssueOne(const TSheetOptions& options, const std::string& surnameUtf8, const std::string& codeUtf8);
