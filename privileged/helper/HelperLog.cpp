#include "privileged/helper/HelperLog.h"

#include <cstdarg>
#include <cstdio>

void HelperLog(const char* format, ...) {
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  std::fprintf(stderr, "orvandile-helper: %s\n", line);
}
