#pragma once

#include <string>
#include <string_view>

// The application's title, shown as the error box's caption: the program
// file's name without its folder, cut before its first ".", every letter
// after the first in lower case ("/usr/bin/QUEST.bin" gives "Quest").
std::string ApplicationTitle(std::string_view programPath);
