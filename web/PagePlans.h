#pragma once

#include <string>

#include "group/SheetPlan.h"

// A sheet's plans as both pages show them (QuestWeb.cpp): the student's
// sheet just issued, the teacher's group as it prints.

// The plans as the sheet prints them, read back from its own lines; sheet
// is the file's bytes, Windows-1251.
TSheetPlan PlanOf(const std::string& sheet);

// The plans as words, for whoever cannot see the picture: a network a line,
// its label and its numbered points, "Н.В. сеть: 1 (496; 392), 2 (170; 496)".
std::string PlansText(const TSheetPlan& plan);
