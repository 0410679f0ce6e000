#pragma once

#include <string>
#include <string_view>

// Real numbers in files (sheets, listings, registers, pictures) are written
// and read with a point, whatever the locale says: a Russian locale's comma
// would change a sheet. Integers need none of this: std::to_chars and
// std::from_chars take them on every library.

// value with that many digits after the point, in scientific notation as
// std::to_chars gives it: "5.50000000000000e+00".
std::string ScientificDecimal(double value, int decimals);
// value with that many digits after the point: "12.50".
std::string FixedDecimal(double value, int decimals);
// value with at most that many significant digits, without trailing zeros:
// "500", "2.5", "1e+20".
std::string GeneralDecimal(double value, int digits);
// The whole text as a number with a point ("-12.5"); false when it is not one.
bool ParseDecimal(std::string_view text, double& value);
