/*
 * Turns the typed texts into the request's values in turn: first code, column, separator, then the
 * three switches, so a fault returned midway leaves the fields after it untouched.
 */
#include "group/BatchOptions.h"

#include <charconv>
#include <cstdint>

#include "group/Register.h"

namespace {

// ';', ',' or a tab; 0 for none of them.
char SeparatorTyped(const std::string& text) {
  if (text == ";" || text == ",") return text[0];
  if (text == "\t" || text == "\\t" || text == "tab") return '\t';
  return 0;
}

}  // namespace

std::optional<TBatchOptionFault> ApplyBatchOptions(const TBatchOptions& options, TBatchRequest& request) {
  if (!options.FirstCode.empty()) {
    // Comes before from_chars, whose error result is not read: on text it cannot parse, code would
    // stay 0.
    if (!IsBatchCode(options.FirstCode)) return TBatchOptionFault{TBatchOption::FirstCode, options.FirstCode};
    std::int32_t code = 0;
    std::from_chars(options.FirstCode.data(), options.FirstCode.data() + options.FirstCode.size(), code);
    request.FirstCode = code;
  }
  const std::string& column = options.Column;
  // An empty text gives npos too, hence the first test. "0" and "000" are refused, while "01" or
  // "Name" goes on as typed.
  if (!column.empty() && column.find_first_not_of('0') == std::string::npos) {
    return TBatchOptionFault{TBatchOption::Column, column};
  }
  request.RosterColumn = column;
  request.SeparatorGiven = !options.Separator.empty();
  // The default goes in as it is; only a typed separator passes through SeparatorTyped.
  request.Separator = options.DefaultSeparator;
  if (request.SeparatorGiven) {
    request.Separator = SeparatorTyped(options.Separator);
    if (request.Separator == 0) return TBatchOptionFault{TBatchOption::Separator, options.Separator};
  }
  request.Renumber = options.Renumber;
  request.Respell = options.Respell;
  request.Force = options.Force;
  return std::nullopt;
}
