#pragma once

#include <CLI/CLI.hpp>
#include <string>

// The command line as GNU tools present it, in the user's language: --help
// starts with the usage line, lists options as "  -h, --help" with their
// descriptions wrapped to the terminal's 80 columns and ends with where to
// report bugs; --version prints the program, its package and version first;
// CLI11's own complaints about the command line are put in the user's words
// where they are recognised. The commands and their options are main's.

// Lays out --help as described above. Widths count characters, not bytes,
// so Russian texts line up as English ones do.
// The group of options and commands that a teacher need not know: the help
// lists them apart, under a heading of their own.
inline constexpr const char* kExpertGroup = "expert";

class TGnuFormatter : public CLI::Formatter {
 public:
  explicit TGnuFormatter(std::string bugAddress);

  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
  std::string make_usage(const CLI::App* app, std::string name) const override;

  // The left column as given, the text wrapped beside it from column 30.
  static std::string Entry(const std::string& left, const std::string& text);
  // "quest-cli batch [OPTION]... ROSTER": what the usage line shows.
  static std::string Synopsis(const CLI::App* app, const std::string& name);

 private:
  std::string Section(const std::string& title, const std::string& entries) const;
  std::string Options(const CLI::App* app, bool withHelp = true, bool expert = false) const;
  std::string Positionals(const CLI::App* app) const;
  std::string Commands(const CLI::App* app, bool expert = false) const;

  std::string BugAddress;
};

// Text wrapped at width characters, lines after the first indented by indent.
std::string WrapText(const std::string& text, std::size_t width, std::size_t indent);

// The width of UTF-8 text in characters, not bytes: continuation bytes do
// not count.
std::size_t TextWidth(const std::string& text);

// "quest-cli (quest) 1.0", the copyright, as --version prints it.
std::string VersionText(const std::string& version);

// What quest-cli prints for a command line it cannot take: the complaint in
// the user's language when recognised, CLI11's own words otherwise, and
// where to find help.
std::string ParseFailureText(const CLI::App* app, const CLI::Error& error);

// CLI11's complaint in the user's language, or as it is when not recognised.
std::string TranslateParseError(const std::string& message);
