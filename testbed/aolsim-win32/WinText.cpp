#include "testbed/aolsim-win32/WinText.h"

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), length);
  return out;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), length, nullptr, nullptr);
  return out;
}

std::string AnsiByteToUtf8(unsigned char byte) {
  const char ansi = static_cast<char>(byte);
  wchar_t wide[2] = {};
  const int length = MultiByteToWideChar(CP_ACP, 0, &ansi, 1, wide, 2);
  return Utf8(std::wstring(wide, static_cast<std::size_t>(length > 0 ? length : 0)));
}

std::wstring DosPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return Wide(path);
  using ToDos = wchar_t*(CDECL*)(const char*);
  const auto toDos = reinterpret_cast<ToDos>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (toDos != nullptr) {
    if (wchar_t* dos = toDos(path.c_str())) {
      std::wstring out = dos;
      HeapFree(GetProcessHeap(), 0, dos);
      return out;
    }
  }
  // Wine's default drive Z: is the Unix root.
  std::wstring out = L"Z:" + Wide(path);
  for (wchar_t& c : out) {
    if (c == L'/') c = L'\\';
  }
  return out;
}
