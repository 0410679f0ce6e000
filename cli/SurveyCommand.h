#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "survey/Survey.h"

// `quest-cli survey`: checks what it is asked before drawing anything (the
// range, the jobs, that the listing and the pictures can be written and
// would overwrite nothing without Force), then surveys, writes the listing
// through a temporary file renamed into place, the pictures likewise, and
// prints the report.

struct TSurveyOptions {
  std::int64_t From = kLowestCodeSeed;  // wider than a seed, so that a seed out of range can be named
  std::int64_t To = kHighestCodeSeed;
  std::optional<std::int64_t> Jobs;  // one per core when not given
  std::optional<std::string> List;   // "-": standard output
  std::optional<std::string> Plots;
  std::optional<std::string> Data;  // the folder of gorod.txt, to name the cities in the pictures
  bool Force = false;
  TRounding Rounding = kDefaultRounding;
};

// Throws GroupUsageError for a request that cannot be carried out (nothing is
// written then), GroupError for a failure on the way and Interruption after a
// signal (nothing half-written is left either way). The report goes to out, or to err when the listing takes standard
// output; the progress bar to err when terminal.
void RunSurveyCommand(const TSurveyOptions& options, std::FILE* out, std::FILE* err, bool terminal);
