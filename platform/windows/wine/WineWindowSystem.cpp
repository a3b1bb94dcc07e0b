#include "platform/windows/wine/WineWindowSystem.h"

#include <chrono>
#include <map>

#include "platform/process/PrivateFiles.h"
#include "platform/windows/Utf8.h"

namespace {

using Clock = std::chrono::steady_clock;

// A record read from the bridge answers the reads of this long after it:
// the rest of one supervisor tick, not the next one.
constexpr std::chrono::milliseconds kRecordFresh{100};
// A window whose thread did not answer is not typed into nor focused for
// this long: one wait on it per tick, not one per call.
constexpr std::chrono::milliseconds kHungMemory{900};

constexpr const char* kBridgeFileName = "orvandile-winbridge.exe";

std::string Handle(WindowHandle window) { return bridge::FormatHandle(window); }

}  // namespace

struct WineWindowSystem::Records {
  struct Entry {
    bridge::WindowRecord record;
    Clock::time_point read;
  };
  std::map<WindowHandle, Entry> byWindow;
  std::map<WindowHandle, Clock::time_point> hungSince;

  void Keep(const bridge::WindowRecord& record, Clock::time_point now) { byWindow[record.window] = {record, now}; }
  const bridge::WindowRecord* Fresh(WindowHandle window) const {
    const auto found = byWindow.find(window);
    if (found == byWindow.end() || Clock::now() - found->second.read > kRecordFresh) return nullptr;
    return &found->second.record;
  }
  bool Hung(WindowHandle window) const {
    const auto found = hungSince.find(window);
    return found != hungSince.end() && Clock::now() - found->second < kHungMemory;
  }
};

WineWindowSystem::WineWindowSystem(WinePlace place, BridgeBounds bounds, BridgeClient::StartFailureReport onStartFailure)
    : bridge_(std::make_unique<BridgeClient>(std::move(place), bounds, std::move(onStartFailure))),
      records_(std::make_unique<Records>()) {}

WineWindowSystem::~WineWindowSystem() = default;

BridgeClient& WineWindowSystem::Bridge() { return *bridge_; }

bool WineWindowSystem::CanSee() {
  // Nothing runs in a prefix that does not exist: there is nothing to see.
  return bridge_->IsReady() || bridge_->PrefixMissing();
}

WindowHandle WineWindowSystem::FindWindow(const std::optional<std::string>& className,
                                          const std::optional<std::string>& caption) {
  const auto answer = bridge_->Exchange({"find", bridge::FormatMatch(className), bridge::FormatMatch(caption)});
  if (!answer || !answer->ok) return kNoWindow;
  std::vector<std::string_view> fields(answer->fields.begin(), answer->fields.end());
  const auto record = bridge::ParseRecord(fields, 0);
  if (!record) return kNoWindow;
  records_->Keep(*record, Clock::now());
  return record->window;
}

std::vector<WindowHandle> WineWindowSystem::TopLevelWindows() {
  const auto answer = bridge_->Exchange({"top"}, true);
  std::vector<WindowHandle> windows;
  if (!answer || !answer->ok) return windows;
  const auto now = Clock::now();
  for (const auto& record : answer->records) {
    records_->Keep(record, now);
    windows.push_back(record.window);
  }
  return windows;
}

std::vector<WindowHandle> WineWindowSystem::Descendants(WindowHandle window) {
  std::vector<WindowHandle> windows;
  if (window == kNoWindow) return windows;
  const auto answer = bridge_->Exchange({"tree", Handle(window)}, true);
  if (!answer || !answer->ok) return windows;
  const auto now = Clock::now();
  windows.reserve(answer->records.size());
  for (const auto& record : answer->records) {
    records_->Keep(record, now);
    windows.push_back(record.window);
  }
  return windows;
}

std::optional<bridge::WindowRecord> WineWindowSystem::Record(WindowHandle window) {
  if (window == kNoWindow) return std::nullopt;
  if (const bridge::WindowRecord* fresh = records_->Fresh(window)) return *fresh;
  const auto answer = bridge_->Exchange({"info", Handle(window)});
  if (!answer || !answer->ok) return std::nullopt;
  std::vector<std::string_view> fields(answer->fields.begin(), answer->fields.end());
  auto record = bridge::ParseRecord(fields, 0);
  if (!record || record->window != window) {
    records_->byWindow.erase(window);
    return std::nullopt;
  }
  records_->Keep(*record, Clock::now());
  return record;
}

std::string WineWindowSystem::Caption(WindowHandle window) {
  const auto record = Record(window);
  return record ? TruncateUtf8(record->caption, kMaxCaptionBytes) : std::string();
}

std::string WineWindowSystem::ClassName(WindowHandle window) {
  const auto record = Record(window);
  return record ? record->className : std::string();
}

WindowHandle WineWindowSystem::Parent(WindowHandle window) {
  const auto record = Record(window);
  return record ? record->parent : kNoWindow;
}

bool WineWindowSystem::IsWindow(WindowHandle window) { return Record(window).has_value(); }

bool WineWindowSystem::IsVisible(WindowHandle window) {
  const auto record = Record(window);
  return record && record->visible;
}

void WineWindowSystem::Show(WindowHandle window) {
  // What a show changes, the next reads must see from the bridge.
  records_->byWindow.clear();
  if (window != kNoWindow) bridge_->Exchange({"show", Handle(window), "1"});
}

void WineWindowSystem::Hide(WindowHandle window) {
  records_->byWindow.clear();
  if (window != kNoWindow) bridge_->Exchange({"show", Handle(window), "0"});
}

void WineWindowSystem::BringToForeground(WindowHandle window) {
  records_->byWindow.clear();
  if (window != kNoWindow) bridge_->Exchange({"foreground", Handle(window)});
}

void WineWindowSystem::SetFocus(WindowHandle window) {
  if (window == kNoWindow || records_->Hung(window)) return;
  const auto answer = bridge_->Exchange({"focus", Handle(window)});
  if (answer && !answer->ok && !answer->fields.empty() && answer->fields[0] == bridge::kHung) {
    records_->hungSince[window] = Clock::now();
  }
}

TypingOutcome WineWindowSystem::Type(WindowHandle window, std::u32string_view text) {
  if (window == kNoWindow || records_->Hung(window)) return TypingOutcome::kNotTyped;
  std::string utf8;
  for (char32_t c : text) AppendUtf8(utf8, c);
  records_->byWindow.clear();
  const auto answer = bridge_->Exchange({"type", Handle(window), bridge::Escape(utf8)});
  if (!answer) return TypingOutcome::kNotTyped;
  if (answer->ok) return TypingOutcome::kTyped;
  const bool hung = answer->fields.size() == 2 && answer->fields[0] == bridge::kHung;
  if (hung) records_->hungSince[window] = Clock::now();
  return hung && answer->fields[1] != bridge::kNoneSent ? TypingOutcome::kNotRead : TypingOutcome::kNotTyped;
}

bool WineWindowSystem::TypeText(WindowHandle window, std::u32string_view text) {
  return Type(window, text) == TypingOutcome::kTyped;
}

bool WineWindowSystem::StartTyping(WindowHandle window, std::u32string_view text) {
  if (!IsWindow(window)) return false;
  typed_ = Type(window, text);
  return true;
}

bool WineWindowSystem::Close(WindowHandle window) {
  if (window == kNoWindow) return false;
  records_->byWindow.clear();
  const auto answer = bridge_->Exchange({"close", Handle(window)});
  return answer && answer->ok;
}

int WineWindowSystem::OwnerProcessId(WindowHandle) { return -1; }

bool WineWindowSystem::TerminateOwner(WindowHandle window) {
  records_->byWindow.clear();
  if (window != kNoWindow) bridge_->Exchange({"terminate", Handle(window)});
  return true;
}

std::string WineBridgePath() { return PrivateFileFolder() + "/" + kBridgeFileName; }
