#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "group/Batch.h"

// The batch's options as a teacher gives them, on the command line or on the
// page, before they become a TBatchRequest: what is typed is checked here
// once for both, so that a wrong one is refused before the roster is read.

struct TBatchOptions {
  std::string Column;           // the surname's column, as typed; empty: a plain list or the header's
  std::string FirstCode;        // as typed; empty: from the clock
  std::string Separator;        // ";", "," or a tab ("tab" or "\t" as typed in a shell); empty: none given
  char DefaultSeparator = ',';  // the separator when none is given and no register keeps its own
  bool Renumber = false;
  bool Respell = false;
  bool Force = false;
};

// The batch's switches, each under the name quest-cli's option and the
// page's check box take, with the bit the page passes it by.
struct TBatchSwitch {
  const char* Name;
  bool TBatchOptions::*Member;
  int Bit;
};

inline constexpr TBatchSwitch kBatchSwitches[] = {
    {"renumber", &TBatchOptions::Renumber, 1},
    {"respell", &TBatchOptions::Respell, 2},
    {"force", &TBatchOptions::Force, 4},
};

// The option a typed value is wrong for, and what was typed.
enum class TBatchOption { FirstCode, Column, Separator };

struct TBatchOptionFault {
  TBatchOption Option;
  std::string Typed;
};

// Puts options into request; the first option that is wrong, in the order
// above, leaves request as it may be and is returned: a first code that is
// none from 0 to 9999999, a column 0 (columns count from 1), a separator
// none of ';', ',' and tab.
std::optional<TBatchOptionFault> ApplyBatchOptions(const TBatchOptions& options, TBatchRequest& request);
