#pragma once
// The line protocol between the program and its Win32 bridge, spoken over
// the bridge's standard input and output. Both sides build it: the program
// with the system's compiler, the bridge with mingw-w64. Standard C++ only.
//
// One request is one line: a sequence number, a verb and its arguments,
// separated by tabs. One answer is one line with the same number, "ok" or
// "error" and its fields; a list answer says how many records follow, one a
// line. Texts are UTF-8 with tab, line break, carriage return and backslash
// escaped; handles are hexadecimal. The bridge greets first with
// "0 hello VERSION CODEPAGE".
//
//   find CLASS CAPTION   the first top-level window ("*" any, "=text" exactly)
//   top                  every top-level window, topmost first
//   tree HWND            every descendant, in the system's order
//   info HWND            one window's record; "ok 0" when it is gone
//   show HWND 0|1        hide or show; answers whether it is visible now
//   foreground HWND      bring to the foreground
//   focus HWND           keyboard focus, from the window's own thread
//   type HWND TEXT       one WM_CHAR per byte of TEXT in the ANSI code page
//                        ("error hung none": nothing sent; "error hung N": N
//                        taken, the next one left waiting in the window's queue)
//   close HWND           post WM_CLOSE
//   terminate HWND       end the process that owns the window
//
// A record: HWND PARENT VISIBLE CLASS CAPTION.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

inline constexpr int kProtocolVersion = 1;
// A line longer than this is garbage: the longest record holds two texts of
// 255 characters, each at most 4 bytes and escaped to twice that.
inline constexpr std::size_t kMaxLineBytes = 8192;
// Records in one list answer at most: more is garbage, not a desktop.
inline constexpr std::size_t kMaxRecords = 4096;

// Reasons the bridge gives after "error".
inline constexpr const char* kGone = "gone";              // no such window
inline constexpr const char* kHung = "hung";              // the window's thread does not answer
inline constexpr const char* kUnmappable = "unmappable";  // a character outside the code page
inline constexpr const char* kRefused = "refused";        // the system said no
inline constexpr const char* kBadRequest = "bad-request";
// After "hung" for a text typed: nothing of it was sent; else the number of
// characters the window had taken when one was left waiting.
inline constexpr const char* kNoneSent = "none";

struct WindowRecord {
  uint32_t window = 0;
  uint32_t parent = 0;  // 0 for a top-level window
  bool visible = false;
  std::string className;
  std::string caption;
  bool operator==(const WindowRecord&) const = default;
};

// Escapes a text for one field; Unescape undoes it, nothing for a dangling
// or unknown escape.
std::string Escape(std::string_view text);
std::optional<std::string> Unescape(std::string_view field);

// Splits a line (without its line break) at its tabs.
std::vector<std::string_view> SplitFields(std::string_view line);
// Joins fields with tabs and ends the line; the fields must be escaped.
std::string JoinLine(const std::vector<std::string>& fields);

std::string FormatHandle(uint32_t handle);
std::optional<uint32_t> ParseHandle(std::string_view field);
std::optional<uint32_t> ParseCount(std::string_view field);

// A record as fields, and back; nothing when the fields are not one.
std::vector<std::string> RecordFields(const WindowRecord& record);
std::optional<WindowRecord> ParseRecord(const std::vector<std::string_view>& fields, std::size_t first);

// A text or "any" for find: "*" or "=" followed by the text.
std::string FormatMatch(const std::optional<std::string>& text);
std::optional<std::optional<std::string>> ParseMatch(std::string_view field);

}  // namespace bridge
