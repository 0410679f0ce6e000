/*
 * Runs tables of input and expected output through the functions that make file names, lines of
 * text, Windows-1251 bytes and lists of unconvertible characters readable. The tests share one
 * case type and one loop, and trace each case by its name. Their notation is common: a control or
 * broken byte becomes \xNN, an invisible character that needs marking becomes <U+...>, and a
 * visible one stays as it is. They differ in what needs marking: a name is held to a stricter rule
 * than a line, which keeps a no-break space and its spaces at the ends.
 */
#include "common/ShownText.h"
#include "common/Utf8.h"
#include "shell/files/FileSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TShownCase {
  const char* Name;
  std::string Text;
  std::string Shown;
};

// A space is marked only at the ends of a name, where it could not be seen. Broken input is shown
// byte by byte, so the cut sequence E2 82 gives \xE2\x82 and not one mark for the whole.
TEST(ShownText, ShowsANameSoThatNothingInItHidesOrForgesALine) {
  // Literals are split before a b because a hex escape takes in every hex digit that follows:
  // "\xFFb" would be read as one escape, too large for a char.
  const TShownCase cases[] = {
      {"a plain name", "Иванов", "Иванов"},
      {"a space inside", "Петров Пётр", "Петров Пётр"},
      {"a space at either end", " Иванов ", "<U+0020>Иванов<U+0020>"},
      {"a space alone", " ", "<U+0020>"},
      {"a line feed and a carriage return", "a\nb\rc", "a\\x0Ab\\x0Dc"},
      {"an escape and DEL", "\x1B[31m\x7F", "\\x1B[31m\\x7F"},
      {"a tab", "a\tb", "a\\x09b"},
      {"a C1 control",
       "a\xC2\x85"
       "b",
       "a<U+0085>b"},
      {"a no-break space",
       "a\xC2\xA0"
       "b",
       "a<U+00A0>b"},
      {"a zero-width space",
       "a\xE2\x80\x8B"
       "b",
       "a<U+200B>b"},
      {"a right-to-left override",
       "\xE2\x80\xAE"
       "txt.exe",
       "<U+202E>txt.exe"},
      {"a tag character", "a\xF3\xA0\x81\x81", "a<U+E0041>"},
      {"a variation selector", "a\xEF\xB8\x8F", "a<U+FE0F>"},
      {"a soft hyphen",
       "Ива\xC2\xAD"
       "нов",
       "Ива<U+00AD>нов"},
      {"a broken byte",
       "a\xFF"
       "b",
       "a\\xFFb"},
      {"a sequence cut short", "a\xE2\x82", "a\\xE2\\x82"},
      {"a visible character Windows-1251 lacks", "a😀", "a😀"},
  };
  for (const TShownCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ShownName(c.Text), c.Shown);
    // Windows keeps names in UTF-16, where broken bytes have no place.
    if (IsUtf8(c.Text)) EXPECT_EQ(ShownPath(TextPath(c.Text)), c.Shown);
  }
}

// A report shows a line's text as a sheet would hold it: what Windows-1251
// has, visible or not, as itself; controls and broken bytes as \xNN; what it
// lacks and cannot be seen as <U+...>.
TEST(ShownText, ShowsALineAsASheetWouldHoldIt) {
  const TShownCase cases[] = {
      {"plain", "Иванов 23", "Иванов 23"},
      {"spaces at the ends stay", " x ", " x "},
      {"a no-break space Windows-1251 has",
       "a\xC2\xA0"
       "b",
       "a\xC2\xA0"
       "b"},
      {"a soft hyphen Windows-1251 has",
       "a\xC2\xAD"
       "b",
       "a\xC2\xAD"
       "b"},
      {"a zero-width space it lacks",
       "a\xE2\x80\x8B"
       "b",
       "a<U+200B>b"},
      {"a tab and a line end", "a\tb\r\n", "a\\x09b\\x0D\\x0A"},
      {"a broken byte", "\xFF", "\\xFF"},
      {"a visible character it lacks", "😀", "😀"},
  };
  for (const TShownCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ShownUtf8Line(c.Text), c.Shown);
  }
}

// Each character is listed once, however often it occurs, and at most eight are listed. Eleven
// different ones therefore give eight and "3 more", nine give eight and "1 more". Text that
// Windows-1251 can hold entirely gives an empty string.
TEST(ShownText, ListsTheCharactersWindows1251Lacks) {
  const TShownCase cases[] = {
      {"none", "Иванов Ёж «№ 5» – €", ""},
      {"one", "a😀b", "😀"},
      {"each once, in order of first place", "😀ẞ😀ẞ", "😀, ẞ"},
      {"invisible ones as code points",
       "a\xE2\x80\x8B"
       "b\xF3\xA0\x81\x81",
       "<U+200B>, <U+E0041>"},
      {"broken bytes",
       "a\xFF"
       "b\xFE",
       "\\xFF, \\xFE"},
      {"past eight, how many more", "ĀāĂăĄąĆćĈĉĊ", "Ā, ā, Ă, ă, Ą, ą, Ć, ć, 3 more"},
      {"one more", "ĀāĂăĄąĆćĈ", "Ā, ā, Ă, ă, Ą, ą, Ć, ć, 1 more"},
  };
  for (const TShownCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CharactersWindows1251Lacks(c.Text), c.Shown);
  }
}

// Here each byte is a character of its own, so 0x88 is the euro sign, though in UTF-8 it would be
// a stray continuation byte.
TEST(ShownText, ShowsWindows1251TextAsUtf8WithItsControls) {
  const TShownCase cases[] = {
      {"Cyrillic", "\xC8\xE2\xE0\xED\xEE\xE2", "Иванов"},
      {"line ends and tabs", "a\tb\r\n", "a\\x09b\\x0D\\x0A"},
      {"a byte 26 and DEL", "\x1A\x7F", "\\x1A\\x7F"},
      {"the euro sign and the numero sign", "\x88\xB9", "€№"},
  };
  for (const TShownCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ShownWindows1251(c.Text), c.Shown);
  }
}

}  // namespace
