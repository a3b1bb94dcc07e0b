#pragma once
// Texts between the protocol's UTF-8 and the client's side of the system:
// UTF-16 for reading captions whole, the ANSI code page for typing, as the
// client's own GetWindowTextA and WM_CHAR see it.

#include <windows.h>

#include <optional>
#include <string>

std::string WideToUtf8(const wchar_t* text, int length);
std::wstring Utf8ToWide(const std::string& text);
// The text in the process's ANSI code page, byte for byte; nothing when a
// character has no byte of its own there (it would have become "?").
std::optional<std::string> Utf8ToAnsi(const std::string& text);
