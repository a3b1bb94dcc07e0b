#pragma once
// UTF-8, UTF-16 and the ANSI code page, and Unix paths as Wine names them.

#include <windows.h>

#include <string>

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
// One byte of the ANSI code page (as a WM_CHAR of an ANSI window brings it) as UTF-8.
std::string AnsiByteToUtf8(unsigned char byte);
// A Unix path ("/tmp/x") as a DOS path Wine opens; a DOS path stays as it is.
std::wstring DosPath(const std::string& path);
