#pragma once

#include <string>
#include <string_view>
#include <vector>

// The sheets' names of a workbook as the page reads it, in the workbook's
// order; none for a file that is no ZIP archive. Throws GroupUsageError as
// ReadWorkbookRows does.
std::vector<std::string> WorkbookSheetNames(std::string_view bytes, const std::string& name);
