#pragma once

#include <exception>
#include <filesystem>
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

// The folder the menu's launcher starts the window in: "quest" in the
// documents folder that xdg-user-dir names, else in ~/Documents, else in the
// user's data folder.
std::filesystem::path WindowFolder();

// With the reference files' folder left at the current one, and none of the
// four there, throws one MissingReferenceFile that says where they may be
// (the window's folder, the samples) and how to name them, in place of one
// "not found" a file.
void RequireSomeReferenceFileHere(const std::string& data);
