/*
 * Pins down the texts the command line shows, from wrapped lines and help pages to parse errors
 * and the version, together with the lookup of messages and folders. The help and parse-error
 * tests build small CLI11 apps of their own, so the formatter and the failure text are checked
 * apart from the program's real options. Help pages are compared whole, so a change of wording or
 * spacing in the formatter has to be made here too.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include "common/GroupError.h"
#include "cli/Translation.h"

// The tests run in the C locale with no catalogue bound, so every text is
// the English one the code holds.
namespace {

TEST(CliCommandLine, WrapsAtWordsCountingCharactersNotBytes) {
  // A row holds name, text, width, indent and result. At width 9, "one two" takes 7 columns and "
  // three" would make 13, so the line breaks there. At width 12 the same 13 columns are still one
  // too many, and the indent of 4 goes before the second line alone.
  const std::tuple<const char*, std::string, std::size_t, std::size_t, std::string> cases[] = {
      {"fits", "one two three", 20, 0, "one two three"},
      {"breaks before the word that passes the width", "one two three", 9, 0, "one two\nthree"},
      {"continuation lines indented", "one two three", 12, 4, "one two\n    three"},
      {"a word longer than the line stays whole", "abcdefghij x", 5, 0, "abcdefghij\nx"},
      // 7 letters of two bytes each fit 8 columns.
      {"Cyrillic counted by letters", "Иванов и Петров", 8, 0, "Иванов и\nПетров"},
      {"line ends kept, blanks collapsed", "a  b\nc", 10, 2, "a b\n  c"},
  };
  for (const auto& [name, text, width, indent, wrapped] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(WrapText(text, width, indent), wrapped);
  }
}

TEST(CliCommandLine, LaysOutHelpAsGnuToolsDo) {
  CLI::App app{"Does a thing to files, carefully and with a description long enough to be wrapped.", "tool"};
  // Set before the subcommand is added: CLI11 copies the formatter from the parent when it makes a
  // subcommand, so one set later would leave "run" in CLI11's own layout.
  app.formatter(std::make_shared<TGnuFormatter>("bugs@example.org"));
  app.set_help_flag("-h,--help", "show this help and exit");
  std::string folder = ".", file;
  bool force = false;
  CLI::App* run = app.add_subcommand("run", "run it");
  run->set_help_flag("-h,--help", "show this help and exit");
  run->add_option("file", file, "the file")->type_name("FILE")->required();
  // capture_default_str records the "." that folder holds at this moment, and the help prints it
  // as "(default: .)". The first line of this description ends at column 77, and "на" would take
  // it to 80, so it wraps; counted in bytes, the Cyrillic would break much earlier.
  run->add_option("--data", folder, "папка с четырьмя справочными файлами, по одному на список")
      ->type_name("DIR")
      ->capture_default_str();
  run->add_flag("-f,--force", force, "replace");
  // With its indent of 6 and "=X" this name takes 33 columns, more than the 30 that stand before
  // the descriptions, so its description starts on the next line.
  run->add_option("--a-very-long-option-name", file, "described on the next line")->type_name("X");
  run->footer("Exit codes: 0 done.");

  EXPECT_EQ(app.help(),
            "Usage: tool COMMAND [OPTION]...\n"
            "Does a thing to files, carefully and with a description long enough to be\n"
            "wrapped.\n"
            "\n"
            "Options:\n"
            "  -h, --help                  show this help and exit\n"
            "\n"
            "Commands:\n"
            "  run                         run it\n"
            "\n"
            "Report bugs to: bugs@example.org\n");
  // The argument is what goes before the subcommand's own name in the usage line, giving "tool
  // run".
  EXPECT_EQ(run->help("tool"),
            "Usage: tool run [OPTION]... FILE\n"
            "run it\n"
            "\n"
            "Arguments:\n"
            "  FILE                        the file\n"
            "\n"
            "Options:\n"
            "  -h, --help                  show this help and exit\n"
            "      --data=DIR              папка с четырьмя справочными файлами, по одному\n"
            "                              на список (default: .)\n"
            "  -f, --force                 replace\n"
            "      --a-very-long-option-name=X\n"
            "                              described on the next line\n"
            "\n"
            "Exit codes: 0 done.\n"
            "\n"
            "Report bugs to: bugs@example.org\n");
}

TEST(CliCommandLine, PutsCli11sComplaintsInItsOwnWords) {
  struct TCase {
    std::vector<std::string> Arguments;
    std::string Complaint;  // CLI11's, in our words; empty: not looked at
    // The subcommand whose --help the last line recommends; empty when that is the program's own.
    std::string Help;
    std::string Said = "";  // what the user reads, when it is not the complaint
  };
  // An unknown option is named without its value, "--sur" for "--sur=Y". The line feed in the
  // forged command must come out as the four characters \x0A, so that typed text cannot start a
  // line of its own in the message.
  const TCase cases[] = {
      {{"issue"}, "--surname is required", "issue"},
      {{"issue", "--surname", "X", "--bogus"}, "unexpected argument: --bogus", "issue", "unknown option --bogus"},
      {{"issue", "--surname", "X", "--surnme", "Y"}, "", "issue", "unknown option --surnme; did you mean --surname?"},
      {{"issue", "--surname", "X", "--sur=Y"}, "", "issue", "unknown option --sur; did you mean --surname?"},
      {{"issue", "--surname"}, "--surname needs a value", "issue"},
      // A mistyped command is named, not its arguments after it.
      {{"bogus"}, "unexpected argument: bogus", "", "unknown command bogus"},
      {{"isue", "--surname", "X"}, "", "", "unknown command isue; did you mean issue?"},
      {{"issu"}, "", "", "unknown command issu; did you mean issue?"},
      {{"x\nFORGED"}, "", "", "unknown command x\\x0AFORGED"},
      // An option mistyped is named before what else is missing.
      {{"issue", "--bogus"}, "", "issue", "unknown option --bogus"},
      {{"issue", "--surnam=X"}, "", "issue", "unknown option --surnam; did you mean --surname?"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments.back());
    // A new app and surname for each case, so nothing parsed in one is left for the next.
    CLI::App app{"", "quest-cli"};
    app.failure_message(ParseFailureText);
    std::string surname;
    CLI::App* issue = app.add_subcommand("issue", "");
    issue->add_option("--surname", surname, "")->required();
    // argv[0] is the program's name, which CLI11 does not take as an argument. The other pointers
    // borrow from the strings in cases, which outlive the parse.
    std::vector<const char*> argv{"quest-cli"};
    for (const std::string& argument : c.Arguments) argv.push_back(argument.c_str());
    try {
      app.parse(static_cast<int>(argv.size()), argv.data());
      // Reached only when parse did not throw; without it a case that is wrongly accepted would
      // pass unnoticed.
      ADD_FAILURE() << "parsed";
    } catch (const CLI::ParseError& error) {
      if (!c.Complaint.empty()) {
        EXPECT_EQ(TranslateParseError(error.what()), c.Complaint);
      }
      const std::string command = c.Help.empty() ? "quest-cli" : "quest-cli " + c.Help;
      // For "--sur=Y" this gives "quest-cli: unknown option --sur; did you mean --surname?" and
      // then "Try 'quest-cli issue --help' for more information."
      EXPECT_EQ(ParseFailureText(&app, error), "quest-cli: " + (c.Said.empty() ? c.Complaint : c.Said) + "\nTry '" +
                                                   command + " --help' for more information.\n");
    }
  }
  EXPECT_EQ(TranslateParseError("A subcommand is required"), "a command is required");
  EXPECT_EQ(TranslateParseError("roster is required"), "no roster given: the file of the group's surnames");
  EXPECT_EQ(TranslateParseError("sheets is required"), "no task sheets given");
  // A complaint with no wording of its own comes back unchanged, not empty.
  EXPECT_EQ(TranslateParseError("Something CLI11 says"), "Something CLI11 says");
}

TEST(CliCommandLine, VersionFollowsGnuStandards) {
  const std::string text = VersionText("1.0");
  EXPECT_EQ(text.substr(0, text.find('\n')), "quest-cli (quest) 1.0");
  EXPECT_EQ(text.substr(text.find('\n') + 1, 14), "Copyright (C) ");
  // The holder and the licence, as LICENSE and packaging/copyright name them.
  EXPECT_NE(text.find("Copyright (C) 2026 the quest authors.\nLicense MIT "), std::string::npos) << text;
}

TEST(CliTranslation, CatalogueHoldsTheCoresMessagesAsTheCoreWritesThem) {
  // The table and IoErrorMessage must agree to the letter, so a text changed in one of them alone
  // fails here.
  for (const TIoMessage& message : kIoErrorMessages) {
    SCOPED_TRACE(message.Code);
    EXPECT_EQ(IoErrorMessage(message.Code), message.Text);
  }
}

TEST(CliTranslation, FindsCataloguesAndSamplesBesideTheProgram) {
  // The program's name and its folder are dropped from the path and "share" is added:
  // /usr/bin/quest-cli gives /usr, then /usr/share/locale.
  const std::tuple<std::filesystem::path, std::filesystem::path, std::filesystem::path> cases[] = {
      {"/usr/bin/quest-cli", "/usr/share/locale", "/usr/share/quest/data"},
      {"/home/t/.local/bin/quest-cli", "/home/t/.local/share/locale", "/home/t/.local/share/quest/data"},
      {"/src/build/cli/quest-cli", "/src/build/share/locale", "/src/build/share/quest/data"},
  };
  for (const auto& [program, locale, samples] : cases) {
    SCOPED_TRACE(program);
    EXPECT_EQ(LocaleFolder(program), locale);
    EXPECT_EQ(SampleDataFolder(program), samples);
  }
}

TEST(CliTranslation, FormatsLikePrintfWithArgumentsInAnyOrder) {
  EXPECT_EQ(Format("%s: line %zu", "group.txt", std::size_t{7}), "group.txt: line 7");
  // Numbered arguments let a translation change the word order while the call stays the same.
  EXPECT_EQ(Format("%2$s, %1$s", "first", "second"), "second, first");
  // A long result must come back whole, not cut to the size of some buffer.
  EXPECT_EQ(Format("%s", std::string(5000, 'x').c_str()).size(), 5000u);
}

}  // namespace
