#include "platform/windows/wine/bridge-win32/BridgeServer.h"

#include <windows.h>

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/windows/wine/BridgeProtocol.h"
#include "platform/windows/wine/bridge-win32/AnsiText.h"

namespace {

using bridge::WindowRecord;
using Fields = std::vector<std::string_view>;

// Window handles are 32-bit values on every Windows, sign-extended in a
// 64-bit process.
HWND ToWindow(uint32_t handle) { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(static_cast<int32_t>(handle))); }
uint32_t ToHandle(HWND window) { return static_cast<uint32_t>(reinterpret_cast<UINT_PTR>(window)); }

std::string TextOf(HWND window, bool className) {
  wchar_t text[256] = {};
  // At most 255 characters, as GetWindowTextA and GetClassNameA gave them.
  // Another process's caption is read from the system, with no message to
  // the window's thread: a hung window cannot stop it.
  const int length = className ? GetClassNameW(window, text, 256) : GetWindowTextW(window, text, 256);
  return WideToUtf8(text, length);
}

// A window's class never changes, and a handle is not given to another
// window soon (its generation changes): each window's class is asked once.
// Every call to the system costs a round trip to the wineserver, and a walk
// makes several for each window.
const std::string& ClassOf(HWND window) {
  static std::map<HWND, std::string> known;
  if (known.size() > bridge::kMaxRecords) known.clear();
  const auto found = known.find(window);
  if (found != known.end()) return found->second;
  return known[window] = TextOf(window, true);
}

HWND ParentOf(HWND window) {
  HWND parent = GetAncestor(window, GA_PARENT);
  return parent == GetDesktopWindow() ? nullptr : parent;
}

WindowRecord RecordOf(HWND window) {
  return WindowRecord{ToHandle(window), ToHandle(ParentOf(window)), IsWindowVisible(window) != FALSE, ClassOf(window),
                      TextOf(window, false)};
}

// Every descendant's record, in EnumChildWindows' order (a window before its
// children, siblings from the top), walked with GetWindow: the walk gives each
// window's parent, and a window is visible when its own style says so and
// its parent is. Every call to the system is a round trip to the wineserver;
// EnumChildWindows makes two for each window besides these.
void Walk(HWND parent, bool parentVisible, std::vector<WindowRecord>& records) {
  for (HWND window = GetWindow(parent, GW_CHILD); window != nullptr && records.size() < bridge::kMaxRecords;
       window = GetWindow(window, GW_HWNDNEXT)) {
    // Under a hidden parent (AOL's frame hidden, as HideAol has it) no window
    // is visible, and its style is not asked.
    const bool shown = parentVisible && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
    records.push_back(WindowRecord{ToHandle(window), ToHandle(parent), shown, ClassOf(window), TextOf(window, false)});
    Walk(window, shown, records);
  }
}

std::vector<WindowRecord> TreeOf(HWND root) {
  std::vector<WindowRecord> records;
  Walk(root, IsWindowVisible(root) != FALSE, records);
  return records;
}

class Answer {
 public:
  explicit Answer(std::string_view sequence) : sequence_(sequence) {}
  std::string Ok(std::vector<std::string> fields = {}) const {
    fields.insert(fields.begin(), {sequence_, "ok"});
    return bridge::JoinLine(fields);
  }
  std::string Error(const char* reason, std::vector<std::string> fields = {}) const {
    fields.insert(fields.begin(), {sequence_, "error", reason});
    return bridge::JoinLine(fields);
  }
  std::string Record(HWND window) const {
    if (window == nullptr || !IsWindow(window)) return Ok({"0"});
    return Ok(bridge::RecordFields(RecordOf(window)));
  }
  std::string List(const std::vector<WindowRecord>& records) const {
    std::string out = Ok({std::to_string(records.size())});
    for (const WindowRecord& record : records) out += bridge::JoinLine(bridge::RecordFields(record));
    return out;
  }

 private:
  std::string sequence_;
};

BOOL CALLBACK Collect(HWND window, LPARAM list) {
  auto* windows = reinterpret_cast<std::vector<HWND>*>(list);
  if (windows->size() < bridge::kMaxRecords) windows->push_back(window);
  return TRUE;
}

// Whether the window's thread answers a message that does nothing.
bool Answers(HWND window) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kWindowAnswerMs, &result) != 0;
}

std::string Find(const Answer& answer, const Fields& f) {
  if (f.size() != 4) return answer.Error(bridge::kBadRequest);
  const auto className = bridge::ParseMatch(f[2]);
  const auto caption = bridge::ParseMatch(f[3]);
  if (!className || !caption) return answer.Error(bridge::kBadRequest);
  const std::wstring wideClass = *className ? Utf8ToWide(**className) : std::wstring();
  const std::wstring wideCaption = *caption ? Utf8ToWide(**caption) : std::wstring();
  return answer.Record(FindWindowW(*className ? wideClass.c_str() : nullptr, *caption ? wideCaption.c_str() : nullptr));
}

std::string Show(const Answer& answer, HWND window, std::string_view how) {
  if (how != "0" && how != "1") return answer.Error(bridge::kBadRequest);
  const bool show = how == "1";
  // ShowWindow would wait for the window's thread; the asynchronous form
  // cannot hang on it.
  ShowWindowAsync(window, show ? SW_SHOW : SW_HIDE);
  const DWORD start = GetTickCount();
  while ((IsWindowVisible(window) != FALSE) != show && GetTickCount() - start < kShowSettleMs) Sleep(2);
  return answer.Ok({IsWindowVisible(window) ? "1" : "0"});
}

std::string Focus(const Answer& answer, HWND window) {
  if (!Answers(window)) return answer.Error(bridge::kHung);
  // SetFocus works only on windows of the caller's thread input: joined to
  // the window's thread for the call, as AttachThreadInput allows.
  const DWORD theirs = GetWindowThreadProcessId(window, nullptr);
  const DWORD ours = GetCurrentThreadId();
  const bool attached = theirs != ours && AttachThreadInput(ours, theirs, TRUE);
  SetFocus(window);
  const bool focused = GetFocus() == window;
  if (attached) AttachThreadInput(ours, theirs, FALSE);
  return focused ? answer.Ok() : answer.Error(bridge::kRefused);
}

std::string Type(const Answer& answer, HWND window, std::string_view field) {
  const auto text = bridge::Unescape(field);
  if (!text) return answer.Error(bridge::kBadRequest);
  const auto bytes = Utf8ToAnsi(*text);
  if (!bytes) return answer.Error(bridge::kUnmappable);
  if (!Answers(window)) return answer.Error(bridge::kHung, {bridge::kNoneSent});
  std::size_t sent = 0;
  for (char byte : *bytes) {
    // The byte as a signed 8-bit value widened to 32 bits, as it always was.
    const auto character = static_cast<WPARAM>(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(byte))));
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, WM_CHAR, character, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kWindowAnswerMs, &result)) {
      return answer.Error(IsWindow(window) ? bridge::kHung : bridge::kGone, {std::to_string(sent)});
    }
    ++sent;
  }
  return answer.Ok();
}

std::string Terminate(const Answer& answer, HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == 0 || process == GetCurrentProcessId()) return answer.Error(bridge::kRefused);
  HANDLE handle = OpenProcess(PROCESS_ALL_ACCESS, FALSE, process);
  if (handle == nullptr) return answer.Error(bridge::kRefused);
  const BOOL ended = TerminateProcess(handle, 1);
  CloseHandle(handle);
  return ended ? answer.Ok() : answer.Error(bridge::kRefused);
}

// The requests that name a window, once it is known to exist.
std::string OnWindow(const Answer& answer, std::string_view verb, HWND window, const Fields& f) {
  if (verb == "info") return answer.Record(window);
  if (!IsWindow(window)) return answer.Error(bridge::kGone);
  if (verb == "tree" && f.size() == 3) {
    return answer.List(TreeOf(window));
  }
  if (verb == "show" && f.size() == 4) return Show(answer, window, f[3]);
  if (verb == "foreground" && f.size() == 3) {
    return SetForegroundWindow(window) ? answer.Ok() : answer.Error(bridge::kRefused);
  }
  if (verb == "focus" && f.size() == 3) return Focus(answer, window);
  if (verb == "type" && f.size() == 4) return Type(answer, window, f[3]);
  if (verb == "close" && f.size() == 3) {
    return PostMessageW(window, WM_CLOSE, 0, 0) ? answer.Ok() : answer.Error(bridge::kRefused);
  }
  if (verb == "terminate" && f.size() == 3) return Terminate(answer, window);
  return answer.Error(bridge::kBadRequest);
}

}  // namespace

std::string GreetingLine() {
  return bridge::JoinLine({"0", "hello", std::to_string(bridge::kProtocolVersion), std::to_string(GetACP())});
}

std::string AnswerRequest(const std::string& line) {
  const Fields f = bridge::SplitFields(line);
  if (f.size() < 2 || !bridge::ParseCount(f[0])) return bridge::JoinLine({"0", "error", bridge::kBadRequest});
  const Answer answer(f[0]);
  const std::string_view verb = f[1];
  if (verb == "find") return Find(answer, f);
  if (verb == "top" && f.size() == 2) {
    std::vector<HWND> windows;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
    std::vector<WindowRecord> records;
    for (HWND top : windows) records.push_back(RecordOf(top));
    return answer.List(records);
  }
  if (f.size() < 3) return answer.Error(bridge::kBadRequest);
  const auto handle = bridge::ParseHandle(f[2]);
  if (!handle || *handle == 0) return answer.Error(bridge::kBadRequest);
  return OnWindow(answer, verb, ToWindow(*handle), f);
}
