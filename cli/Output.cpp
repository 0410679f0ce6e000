/*
 * Prints results and failures, and works out which folders to suggest when reference files are
 * missing. RequireSomeReferenceFileHere raises an error that already carries the advice;
 * PrintError passes every failure through Explain, which tells by the exception's type whether
 * advice must still be added.
 */
#include "cli/Output.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "group/ReferenceCheck.h"
#include "common/GroupError.h"
#include "group/Placement.h"
#include "common/ShownText.h"
#include "shell/state/ProgramState.h"
#include "cli/Translation.h"

namespace {

// Said once, with where to look already in it.
struct NoReferenceFileHere : MissingReferenceFile {
  using MissingReferenceFile::MissingReferenceFile;
};

// The order of the tests matters: NoReferenceFileHere is also a MissingReferenceFile, so it passes
// the first test and must be stopped by the second, or the advice would appear twice.
std::string Explain(const std::exception& error) {
  std::string text = error.what();
  if (dynamic_cast<const MissingReferenceFile*>(&error) == nullptr) return text;
  if (dynamic_cast<const NoReferenceFileHere*>(&error) != nullptr) return text;
  const std::filesystem::path samples = SampleDataFolder(OwnExecutable());
  // One of the sample files stands for the whole set; without it the samples folder is not
  // mentioned.
  if (TargetKind(samples / kCityFileName, SystemFileSystem()) == TTargetKind::RegularFile) {
    return text + "; " +
           Format(_("give the folder of the four reference files with --data DIR (sample files are in %s)"),
                  ShownPath(samples).c_str());
  }
  return text + "; " + _("give the folder of the four reference files with --data DIR");
}

// The documents folder as xdg-user-dir reads it from user-dirs.dirs: a line
// XDG_DOCUMENTS_DIR="$HOME/..." or an absolute path; empty when none or when
// it is the home folder itself.
std::filesystem::path DocumentsFolder(const std::filesystem::path& home) {
  // Unset and empty both mean ~/.config. A file that cannot be opened yields no lines, and so no
  // folder.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path dirs =
      (config != nullptr && *config != '\0' ? std::filesystem::path(config) : home / ".config") / "user-dirs.dirs";
  std::ifstream in(dirs);
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  for (std::string line; std::getline(in, line);) {
    // The key ends in the opening quote. The size test makes sure the last quote is another one,
    // and keeps the length below from wrapping round when the line is the key alone.
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    // For XDG_DOCUMENTS_DIR="$HOME/Docs", 30 characters with a key of 19, this takes 30 - 19 - 1 =
    // 10: $HOME/Docs.
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    std::filesystem::path folder;
    if (value.rfind("$HOME", 0) == 0) {
      // Joined as strings: the rest starts with a slash, and the path operator would take it as
      // absolute and drop home.
      folder = home.string() + value.substr(5);
    } else if (!value.empty() && value.front() == '/') {
      folder = value;
    }
    if (folder.lexically_normal() == home.lexically_normal()) return {};
    return folder;
  }
  return {};
}

}  // namespace

std::filesystem::path WindowFolder() {
  const char* homeText = std::getenv("HOME");
  const std::filesystem::path home = homeText != nullptr ? homeText : "";
  const std::filesystem::path documents = DocumentsFolder(home);
  if (!documents.empty()) return documents / "quest";
  // With an error code the test does not throw; a folder that cannot be examined counts as absent.
  std::error_code error;
  if (std::filesystem::is_directory(home / "Documents", error)) return home / "Documents" / "quest";
  const char* data = std::getenv("XDG_DATA_HOME");
  return (data != nullptr && *data != '\0' ? std::filesystem::path(data) : home / ".local" / "share") / "quest";
}

// Compares the text, so another spelling of the current folder is not checked. A single file found
// is enough to return.
void RequireSomeReferenceFileHere(const std::string& data) {
  if (data != ".") return;
  for (const TReferenceFileLayout& layout : kReferenceFileLayouts) {
    if (TargetKind(layout.FileName, SystemFileSystem()) != TTargetKind::Missing) return;
  }
  const std::string window = ShownPath(WindowFolder());
  const std::filesystem::path samples = SampleDataFolder(OwnExecutable());
  if (TargetKind(samples / kCityFileName, SystemFileSystem()) == TTargetKind::RegularFile) {
    throw NoReferenceFileHere(
        Format(_("the current folder holds none of the four reference files (massiv1.txt, massiv2.txt, massiv3.txt, "
                 "gorod.txt): name their folder with --data DIR; the window started from the menu keeps its files "
                 "in %s, and the sample files are in %s"),
               window.c_str(), ShownPath(samples).c_str()));
  }
  throw NoReferenceFileHere(
      Format(_("the current folder holds none of the four reference files (massiv1.txt, massiv2.txt, massiv3.txt, "
               "gorod.txt): name their folder with --data DIR; the window started from the menu keeps its files in %s"),
             window.c_str()));
}

void PrintLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

void PrintError(const std::exception& error) {
  // Flushed first, so that the failure follows earlier output when both streams go to one place.
  std::fflush(stdout);
  std::fprintf(stderr, "quest-cli: %s\n", Explain(error).c_str());
}
