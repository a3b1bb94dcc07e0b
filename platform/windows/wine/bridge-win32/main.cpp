// orvandile-winbridge.exe: the program's hands inside a Wine prefix. It
// reads requests on its standard input and answers on its standard output
// (BridgeProtocol.h) until the input ends, which it does when the program
// that started it goes.

#include <windows.h>

#include <string>

#include "platform/windows/wine/BridgeProtocol.h"
#include "platform/windows/wine/bridge-win32/BridgeServer.h"

namespace {

bool WriteAll(HANDLE out, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    if (!WriteFile(out, text.data() + done, static_cast<DWORD>(text.size() - done), &written, nullptr) ||
        written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

int main() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!WriteAll(out, GreetingLine())) return 1;
  std::string pending;
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in, buffer, sizeof buffer, &got, nullptr) || got == 0) return 0;
    pending.append(buffer, got);
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (!WriteAll(out, AnswerRequest(line))) return 1;
    }
    // A line without end that grows past any request is not ours: give up.
    if (pending.size() > bridge::kMaxLineBytes) return 1;
  }
}
