#include "platform/windows/wine/BridgeProtocol.h"

#include <charconv>

namespace bridge {

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

std::string JoinLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    line += fields[i];
  }
  line += '\n';
  return line;
}

std::string FormatHandle(uint32_t handle) {
  char text[16];
  const auto end = std::to_chars(text, text + sizeof text, handle, 16).ptr;
  return std::string(text, end);
}

namespace {

std::optional<uint32_t> ParseNumber(std::string_view field, int base) {
  if (field.empty() || field.size() > 10) return std::nullopt;
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, base);
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<uint32_t> ParseHandle(std::string_view field) { return ParseNumber(field, 16); }

std::optional<uint32_t> ParseCount(std::string_view field) { return ParseNumber(field, 10); }

std::vector<std::string> RecordFields(const WindowRecord& record) {
  return {FormatHandle(record.window), FormatHandle(record.parent), record.visible ? "1" : "0",
          Escape(record.className), Escape(record.caption)};
}

std::optional<WindowRecord> ParseRecord(const std::vector<std::string_view>& fields, std::size_t first) {
  if (fields.size() != first + 5) return std::nullopt;
  const auto window = ParseHandle(fields[first]);
  const auto parent = ParseHandle(fields[first + 1]);
  const std::string_view visible = fields[first + 2];
  auto className = Unescape(fields[first + 3]);
  auto caption = Unescape(fields[first + 4]);
  if (!window || *window == 0 || !parent || (visible != "0" && visible != "1") || !className || !caption) {
    return std::nullopt;
  }
  return WindowRecord{*window, *parent, visible == "1", std::move(*className), std::move(*caption)};
}

std::string FormatMatch(const std::optional<std::string>& text) { return text ? "=" + Escape(*text) : "*"; }

std::optional<std::optional<std::string>> ParseMatch(std::string_view field) {
  if (field == "*") return std::optional<std::string>();
  if (field.empty() || field.front() != '=') return std::nullopt;
  auto text = Unescape(field.substr(1));
  if (!text) return std::nullopt;
  return std::optional<std::string>(std::move(*text));
}

}  // namespace bridge
