#pragma once
// The bridge's side of the protocol: one request line in, its answer out,
// each done with the Win32 calls the automation names. No call here waits
// on another program for longer than the bounds below.

#include <string>

// One WM_CHAR (or the focus probe) waits at most this long for a window's
// thread; a window that lets it pass is taken as hung and gets no more.
inline constexpr unsigned kWindowAnswerMs = 200;
// A show or hide of another thread's window is asynchronous: its result is
// looked at for this long.
inline constexpr unsigned kShowSettleMs = 200;

// The greeting that opens the conversation.
std::string GreetingLine();
// The answer (one or more lines, each ending in "\n") to one request line.
std::string AnswerRequest(const std::string& line);
