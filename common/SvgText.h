#pragma once

#include <string>

// Text for an SVG picture: a city's name, a surname or a translation may hold
// "&" or "<", which would end the picture's markup.
std::string SvgEscaped(const std::string& text);
