#include "cli/CommandLine.h"

#include <algorithm>
#include <regex>
#include <string_view>
#include <utility>
#include <vector>

#include "common/ShownText.h"
#include "cli/Translation.h"

std::size_t TextWidth(const std::string& text) {
  std::size_t width = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  }
  return width;
}

namespace {

// GNU's layout: 80 columns, descriptions from column 30.
constexpr std::size_t kWidth = 79;
constexpr std::size_t kColumn = 30;

std::vector<std::string> Words(const std::string& paragraph) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : paragraph) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::string OptionNames(const CLI::Option* option) {
  std::string names;
  for (const std::string& name : option->get_snames()) names += (names.empty() ? "-" : ", -") + name;
  std::string longNames;
  for (const std::string& name : option->get_lnames()) longNames += (longNames.empty() ? "--" : ", --") + name;
  // Long options line up whether or not a short one stands before them.
  std::string left = names.empty() ? "      " + longNames : "  " + names + (longNames.empty() ? "" : ", " + longNames);
  if (option->get_type_size() != 0 && !option->get_type_name().empty()) left += "=" + option->get_type_name();
  return left;
}

std::string Metavariable(const CLI::Option* option) {
  std::string name = option->get_type_name().empty() ? option->get_name() : option->get_type_name();
  if (option->get_expected_max() > 1) name += "...";
  return option->get_required() ? name : "[" + name + "]";
}

}  // namespace

std::string WrapText(const std::string& text, std::size_t width, std::size_t indent) {
  std::string out;
  std::size_t start = 0;
  bool firstParagraph = true;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string paragraph = text.substr(start, end - start);
    if (!firstParagraph) out += "\n" + std::string(indent, ' ');
    firstParagraph = false;
    std::size_t column = indent;
    bool lineStarted = false;
    for (const std::string& word : Words(paragraph)) {
      const std::size_t length = TextWidth(word);
      if (lineStarted && column + 1 + length > width) {
        out += "\n" + std::string(indent, ' ');
        column = indent;
        lineStarted = false;
      }
      if (lineStarted) {
        out += ' ';
        ++column;
      }
      out += word;
      column += length;
      lineStarted = true;
    }
    start = end + 1;
  }
  return out;
}

TGnuFormatter::TGnuFormatter(std::string bugAddress) : BugAddress(std::move(bugAddress)) {}

std::string TGnuFormatter::Entry(const std::string& left, const std::string& text) {
  std::string out = left;
  if (text.empty()) return out + "\n";
  std::size_t width = TextWidth(left);
  if (width + 2 > kColumn) {
    out += "\n";
    width = 0;
  }
  out += std::string(kColumn - width, ' ');
  return out + WrapText(text, kWidth, kColumn) + "\n";
}

std::string TGnuFormatter::Section(const std::string& title, const std::string& entries) const {
  return entries.empty() ? std::string() : "\n" + title + "\n" + entries;
}

std::string TGnuFormatter::Options(const CLI::App* app, bool withHelp, bool expert) const {
  std::string entries;
  for (const CLI::Option* option : app->get_options([](const CLI::Option* o) { return o->nonpositional(); })) {
    if ((option->get_group() == kExpertGroup) != expert) continue;
    if (!withHelp && (option == app->get_help_ptr() || option == app->get_help_all_ptr())) continue;
    std::string text = option->get_description();
    if (option->get_required()) text += " " + std::string(_("(required)"));
    if (!option->get_default_str().empty()) {
      text += " " + Format(_("(default: %s)"), option->get_default_str().c_str());
    }
    entries += Entry(OptionNames(option), text);
  }
  return entries;
}

std::string TGnuFormatter::Positionals(const CLI::App* app) const {
  std::string entries;
  for (const CLI::Option* option : app->get_options([](const CLI::Option* o) { return o->get_positional(); })) {
    entries += Entry("  " + Metavariable(option), option->get_description());
  }
  return entries;
}

std::string TGnuFormatter::Commands(const CLI::App* app, bool expert) const {
  std::string entries;
  for (const CLI::App* command : app->get_subcommands({})) {
    if ((command->get_group() == kExpertGroup) != expert) continue;
    entries += Entry("  " + command->get_name(), command->get_description());
  }
  return entries;
}

std::string TGnuFormatter::Synopsis(const CLI::App* app, const std::string& name) {
  // TRANSLATORS: COMMAND and OPTION stand for what the user types.
  if (!app->get_subcommands({}).empty()) return Format(_("%s COMMAND [OPTION]..."), name.c_str());
  std::string arguments;
  for (const CLI::Option* option : app->get_options([](const CLI::Option* o) { return o->get_positional(); })) {
    arguments += " " + Metavariable(option);
  }
  return Format(_("%s [OPTION]...%s"), name.c_str(), arguments.c_str());
}

std::string TGnuFormatter::make_usage(const CLI::App* app, std::string name) const {
  // TRANSLATORS: help2man looks for this word, translated as in its own
  // catalogue, to make the manual page's synopsis.
  return Format(_("Usage: %s"), Synopsis(app, name).c_str()) + "\n";
}

std::string TGnuFormatter::make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const {
  std::string out = make_usage(app, name);
  if (!app->get_description().empty()) out += WrapText(app->get_description(), kWidth, 0) + "\n";
  out += Section(_("Arguments:"), Positionals(app));
  out += Section(_("Options:"), Options(app));
  out += Section(_("Options for experts:"), Options(app, true, true));
  out += Section(_("Commands:"), Commands(app));
  out += Section(_("Commands for experts:"), Commands(app, true));
  if (!app->get_footer().empty()) out += "\n" + WrapText(app->get_footer(), kWidth, 0) + "\n";
  // Every command in full, each under a heading of its own: what the manual
  // page is made from.
  if (mode == CLI::AppFormatMode::All) {
    for (const CLI::App* command : app->get_subcommands({})) {
      out += "\n" + Format(_("Command %s:"), command->get_name().c_str()) + "\n";
      out += "  " + Synopsis(command, name + " " + command->get_name()) + "\n";
      if (!command->get_description().empty()) out += WrapText(command->get_description(), kWidth, 0) + "\n";
      out += Positionals(command) + Options(command, false) + Options(command, false, true);
      if (!command->get_footer().empty()) out += WrapText(command->get_footer(), kWidth, 0) + "\n";
    }
  }
  out += "\n" + WrapText(Format(_("Report bugs to: %s"), BugAddress.c_str()), kWidth, 0) + "\n";
  return out;
}

std::string VersionText(const std::string& version) {
  // The same in every language, as GNU programs' first lines are.
  return "quest-cli (quest) " + version +
         "\nCopyright (C) 2026 the quest authors.\n"
         "License MIT <https://opensource.org/license/mit>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string TranslateParseError(const std::string& message) {
  // CLI11's sentences, as its version in the build writes them; a test
  // checks that each is still recognised.
  static const std::regex kSubcommand("A subcommand is required");
  static const std::regex kRequired("(.+) is required");
  static const std::regex kUnexpected("The following arguments? (?:was|were) not expected: (.*)");
  static const std::regex kMissingValue("(.+): [0-9]+ required .* missing");
  std::smatch match;
  if (std::regex_match(message, kSubcommand)) return _("a command is required");
  if (std::regex_match(message, match, kRequired)) {
    // The commands' files by what they are, not by CLI11's inner names.
    if (match.str(1) == "roster") return _("no roster given: the file of the group's surnames");
    if (match.str(1) == "sheets") return _("no task sheets given");
    return Format(_("%s is required"), match.str(1).c_str());
  }
  if (std::regex_match(message, match, kUnexpected)) {
    return Format(_("unexpected argument: %s"), match.str(1).c_str());
  }
  if (std::regex_match(message, match, kMissingValue)) {
    return Format(_("%s needs a value"), match.str(1).c_str());
  }
  return message;
}

namespace {

// How many letters must be added, dropped or changed to make a into b.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The long option of command nearest to what was typed ("--colum":
// "--column"): the one fewest letters apart, at most two, or the one typed
// is the start of; empty when none is near.
std::string NearestOption(const CLI::App& command, std::string_view typed) {
  std::string best;
  std::size_t bestDistance = 3;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : option->get_lnames()) {
      const std::string candidate = "--" + name;
      const std::size_t distance = candidate.starts_with(typed) ? 1 : EditDistance(typed, candidate);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = candidate;
      }
    }
  }
  return best;
}

// An option that the command does not know, named, with the one meant when
// one is near; empty when every argument left over is a plain one.
std::string UnknownOptionText(const CLI::App& command, const std::vector<std::string>& arguments) {
  for (const std::string& word : arguments) {
    if (!word.starts_with("-") || word == "-") continue;
    const std::string typed = word.substr(0, word.find('='));
    const std::string nearest = NearestOption(command, typed);
    return nearest.empty() ? Format(_("unknown option %s"), typed.c_str())
                           : Format(_("unknown option %s; did you mean %s?"), typed.c_str(), nearest.c_str());
  }
  return {};
}

// The first plain argument left over when no command was recognised: the
// command mistyped ("verfy"), named with the nearest one; empty when none.
std::string UnknownCommandText(const CLI::App& app, const std::vector<std::string>& arguments) {
  for (const std::string& word : arguments) {
    if (word.starts_with("-")) continue;
    std::string best;
    std::size_t bestDistance = 3;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
      const std::string& name = command->get_name();
      const std::size_t distance = name.starts_with(word) ? 1 : EditDistance(word, name);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = name;
      }
    }
    const std::string shown = ShownName(word);
    return best.empty() ? Format(_("unknown command %s"), shown.c_str())
                        : Format(_("unknown command %s; did you mean %s?"), shown.c_str(), best.c_str());
  }
  return {};
}

}  // namespace

std::string ParseFailureText(const CLI::App* app, const CLI::Error& error) {
  std::string command = app->get_name();
  const CLI::App* parsed = app;
  for (const CLI::App* sub : app->get_subcommands({})) {
    if (sub->parsed()) {
      command += " " + sub->get_name();
      parsed = sub;
      break;
    }
  }
  // CLI11 complains of a missing sheet before an option it does not know,
  // and of the command's arguments when the command itself is mistyped:
  // what was mistyped is named first.
  const std::vector<std::string> left = parsed->remaining();
  std::string text = parsed == app ? UnknownCommandText(*app, left) : std::string();
  if (text.empty()) text = UnknownOptionText(*parsed, left);
  if (text.empty()) text = TranslateParseError(error.what());
  return "quest-cli: " + text + "\n" + Format(_("Try '%s --help' for more information."), command.c_str()) + "\n";
}
