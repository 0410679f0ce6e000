#pragma once

#include <string>

#include "survey/Survey.h"

// The survey's report for a teacher: how many seeds, how many distinct
// variants, which seeds share one, each field's range and evenness, the
// letters' redraws, the cities beyond the list, and the listing's digest.
// Its decimals with the locale's decimal point, a comma when decimalComma.
std::string SurveyReport(const TSurveyResult& result, bool decimalComma);
// The same with the user's locale's decimal point.
std::string SurveyReport(const TSurveyResult& result);

// How evenly a field's ordinary values occur: the count of its most frequent
// ordinary value over that of its least frequent one (1 is perfectly even;
// 0 when some ordinary value never occurs, which the report shows as "never").
double Evenness(const TFieldStats& field);

// A field's name in words of the user's language ("house count"), where the
// listing names it by its column ("house_count").
std::string FieldWords(TDrawTarget target);
