#pragma once
// printf's forms for the month report's short texts: dates, figures, a line.

#include <cstdio>
#include <string>

template <class... Values>
std::string FormattedText(const char* format, Values... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}
