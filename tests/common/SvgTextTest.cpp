#include "common/SvgText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SvgText, EscapesWhatWouldEndTheMarkup) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"Иванов", "Иванов"},
      {"Ростов-на-Дону", "Ростов-на-Дону"},
      {"A & B", "A &amp; B"},
      {"<script>", "&lt;script&gt;"},
      {"say \"hi\"", "say &quot;hi&quot;"},
      {"O'Brien", "O'Brien"},  // attributes are written in double quotes
      {"&amp;", "&amp;amp;"},  // escaped again, not taken as escaped
  };
  for (const auto& [text, escaped] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(SvgEscaped(text), escaped);
  }
}

}  // namespace
