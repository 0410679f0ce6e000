/*
 * Checks the printf-like formatter, the replaceable functions through which messages and plurals
 * are worded, and the lists that messages contain. The installed wording stays in force for later
 * calls, so the language test looks at the default first, then installs Russian, and puts English
 * back at the end. Two small pairs of functions serve as the catalogues.
 */
#include "common/Format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/Wording.h"

namespace {

TEST(Wording, FormatsIntoAStringOfAnyLength) {
  EXPECT_EQ(Format("%s", ""), "");
  EXPECT_EQ(Format("%s: %zu", "out/01.txt", std::size_t{3}), "out/01.txt: 3");
  // A translation may take the arguments in another order.
  EXPECT_EQ(Format("%2$s, %1$s", "first", "second"), "second, first");
  // The result is 100,002 characters long, so a formatter with a small fixed buffer would cut it.
  const std::string longText(100000, 'x');
  EXPECT_EQ(Format("<%s>", longText.c_str()), "<" + longText + ">");
}

// An unknown text is handed back as it came, which is how a message without a translation stays
// English.
const char* Russian(const char* text) { return std::strcmp(text, "is a folder") == 0 ? "это папка" : text; }

const char* RussianPlural(const char* singular, const char* plural, unsigned long n) {
  if (std::strcmp(singular, "%zu more") != 0) return n == 1 ? singular : plural;
  if (n % 10 == 1 && n % 100 != 11) return "ещё %zu";
  return "ещё %zu";
}

const char* English(const char* text) { return text; }
const char* EnglishPlural(const char* singular, const char* plural, unsigned long n) {
  return n == 1 ? singular : plural;
}

TEST(Wording, SpeaksEnglishUntilTheProgramInstallsItsLanguage) {
  EXPECT_STREQ(_("is a folder"), "is a folder");
  EXPECT_STREQ(WordingPlural("%zu sheet", "%zu sheets", 1), "%zu sheet");
  EXPECT_STREQ(WordingPlural("%zu sheet", "%zu sheets", 0), "%zu sheets");
  EXPECT_STREQ(WordingPlural("%zu sheet", "%zu sheets", 2), "%zu sheets");

  SetWording({Russian, RussianPlural});
  EXPECT_STREQ(_("is a folder"), "это папка");
  EXPECT_STREQ(_("cannot read"), "cannot read");  // what the catalogue lacks stays English
  // The number is given twice: WordingPlural uses it only to choose the format, and Format writes
  // it.
  EXPECT_EQ(Format(WordingPlural("%zu more", "%zu more", 21), std::size_t{21}), "ещё 21");
  // Without this, tests that run later in the same process would get Russian wording.
  SetWording({English, EnglishPlural});
  EXPECT_STREQ(_("is a folder"), "is a folder");
}

// Every message that names lines, codes or files lists them this way.
TEST(Wording, ListsItemsAndCountsThoseBeyondTheListed) {
  const std::vector<std::string> three{"01-Иванов.txt", "02-Петров.txt", "03-Сидоров.txt"};
  EXPECT_EQ(ListText({}), "");
  EXPECT_EQ(ListText({"a"}, 10, " and "), "a");
  EXPECT_EQ(ListText({"a", "b"}, 10, " and "), "a and b");
  EXPECT_EQ(ListText(three, 10, " and "), "01-Иванов.txt, 02-Петров.txt and 03-Сидоров.txt");
  EXPECT_EQ(ListText(three, 2, " and "), "01-Иванов.txt, 02-Петров.txt and 1 more");
  EXPECT_EQ(ListText(three, 3), "01-Иванов.txt, 02-Петров.txt, 03-Сидоров.txt");
  EXPECT_EQ(NumberListText({3, 7, 12}), "3, 7, 12");
  std::vector<std::size_t> lines;
  for (std::size_t line = 1; line <= 1000000; ++line) lines.push_back(line);
  // Ten of the million numbers are listed, which leaves 1000000 - 10 = 999990.
  EXPECT_EQ(NumberListText(lines, 10), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 999990 more");
}

}  // namespace
