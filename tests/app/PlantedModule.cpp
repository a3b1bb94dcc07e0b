// A module planted where a variable points: loaded, it leaves a mark in the
// file $ORV_PLANTED_MARK, so that a test sees whether the program took it.

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void LeaveMark() {
  const char* mark = std::getenv("ORV_PLANTED_MARK");
  if (!mark) return;
  if (std::FILE* out = std::fopen(mark, "we")) {
    std::fputs("loaded\n", out);
    std::fclose(out);
  }
}

}  // namespace
