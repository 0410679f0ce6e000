#pragma once

#include <filesystem>
#include <libintl.h>
#include <string>

#include "common/Format.h"

// quest-cli speaks the user's language through gettext: every text meant for
// a person is written in English inside _() and looked up in the message
// catalogue of the locale's language at run time; N_() only marks a text for
// the catalogue where it is looked up later. Texts that the window program
// shows or the sheet prints are not translated here: they are the core's.
// Include this header last, after every other header, so that the short
// macro names cannot clash with theirs.

#define _(text) gettext(text)
#define N_(text) text

// The catalogues' name: share/locale/<language>/LC_MESSAGES/quest-cli.mo.
inline constexpr const char* kTextDomain = "quest-cli";

// Where the catalogues lie for a program installed at executable: the same
// place relative to it in the build tree and under any install prefix
// (bin/quest-cli beside share/locale).
std::filesystem::path LocaleFolder(const std::filesystem::path& executable);

// Where the sample reference files lie for the same program, when they do.
std::filesystem::path SampleDataFolder(const std::filesystem::path& executable);

// The running program's own file, or an empty path when it cannot be told.
std::filesystem::path OwnExecutable();

// Takes the user's locale for messages and character classes, keeps C's for
// numbers (so nothing the program writes depends on it) and binds the
// catalogues found relative to the running program.
void StartTranslation();

// True when the user's locale writes a decimal comma ("3,5"), as the
// survey's report then writes its numbers (never a sheet or a register).
// Valid after StartTranslation.
bool LocaleHasDecimalComma();
