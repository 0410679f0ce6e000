#pragma once

#include <exception>
#include <string>

// What every command of quest-cli shares in what it prints: its lines on
// standard output, a failure on standard error, and the exit codes.

// verify gives 1 for a sheet that differs, and 2 when it could not check one.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUnusable = 2;

void PrintLine(const std::string& line);

// "quest-cli: " and the message of a failure, on standard error, after what
// standard output holds; a missing reference file with where to look: the
// option that names their folder, and the samples if installed.
void PrintError(const std::exception& error);
