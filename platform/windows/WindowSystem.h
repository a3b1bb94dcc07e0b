#pragma once
// Other programs' windows, as the session code sees them: find, walk,
// read, show or hide, type into, close. One backend talks to the X server,
// another keeps windows in memory for the unit tests. Nothing of the
// window system underneath shows through this interface.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A window of another program; 0 is no window.
using WindowHandle = std::uint32_t;
inline constexpr WindowHandle kNoWindow = 0;

// Captions are cut to this many bytes (never inside a UTF-8 character).
inline constexpr std::size_t kMaxCaptionBytes = 255;

// How a text sent as keys fared.
enum class TypingOutcome {
  kUnderWay,
  kTyped,     // every key went out and the receiver has read them
  kNotTyped,  // nothing was sent: the keyboard cannot make it, or the window is gone
  // Keys went out but the receiver did not read them in time: what it reads
  // later may be wrong, and the text's last key (a password's Enter) was
  // held back unless the rest had been read.
  kNotRead,
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // False while the backend cannot see other programs' windows at all (a
  // bridge on its way up, or started again after a failure): it reports no
  // window then, and nothing is to be concluded from that.
  virtual bool CanSee() { return true; }

  // The first top-level window (topmost first) whose class and caption both
  // equal the given texts exactly; an absent (nullopt) text matches any window.
  virtual WindowHandle FindWindow(const std::optional<std::string>& className,
                                  const std::optional<std::string>& caption) = 0;

  // Every top-level window, hidden ones included, topmost first.
  virtual std::vector<WindowHandle> TopLevelWindows() = 0;

  // Every descendant of a window (children, their children, ...), in tree
  // order: a window comes before its children, siblings in creation order
  // (bottom of the stack first).
  virtual std::vector<WindowHandle> Descendants(WindowHandle window) = 0;

  // The caption, at most kMaxCaptionBytes bytes; empty when there is none.
  virtual std::string Caption(WindowHandle window) = 0;
  // The class name; empty when there is none.
  virtual std::string ClassName(WindowHandle window) = 0;
  // The parent window, kNoWindow for a top-level window or a gone one.
  virtual WindowHandle Parent(WindowHandle window) = 0;

  virtual bool IsWindow(WindowHandle window) = 0;
  virtual bool IsVisible(WindowHandle window) = 0;
  virtual void Show(WindowHandle window) = 0;
  virtual void Hide(WindowHandle window) = 0;

  // Raises the window and makes it the active one.
  virtual void BringToForeground(WindowHandle window) = 0;
  // Gives the keyboard focus to the window.
  virtual void SetFocus(WindowHandle window) = 0;

  // Sends each character (a Unicode code point) to the window as one key
  // press, in order; U'\r' is the Enter key. Waits until the outcome is
  // known: true only when every key went out and the receiver has read them.
  // False when the keyboard cannot make every character (nothing is sent
  // then), when the window went away on the way, or when the receiver did
  // not read the keys in time.
  virtual bool TypeText(WindowHandle window, std::u32string_view text) = 0;

  // The same without waiting: the outcome is read later with TypingResult,
  // under way until it is known. One text at a time: false, and nothing
  // started, while another is under way or when the window is gone. A
  // backend that types at once has its outcome ready on return.
  virtual bool StartTyping(WindowHandle window, std::u32string_view text);
  virtual TypingOutcome TypingResult();

  // Asks the window's program to close it, as the close button would.
  // False when the window is gone and nothing was sent.
  virtual bool Close(WindowHandle window) = 0;

  // The process that owns the window, as the window system itself knows it
  // (never what the window claims), or -1 when it is not known as a process
  // of this system.
  virtual int OwnerProcessId(WindowHandle window) = 0;

  // Ends the program that owns the window at once, when the window system
  // does that itself (a Windows program under Wine, whose processes are
  // not this system's): true once tried, whether or not it was allowed.
  // False when it does not: the caller then ends OwnerProcessId().
  virtual bool TerminateOwner(WindowHandle /*window*/) { return false; }

 private:
  TypingOutcome typed_ = TypingOutcome::kNotTyped;  // of the default StartTyping
};
