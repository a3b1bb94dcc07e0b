#pragma once
// Reading of NTPServeur.txt, the list of time servers that the background
// tasks dialog shows. Plain data: the dialog fills its list view from it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One row of the list view, by column.
struct TimeServerRow {
  std::string address;     // column 0: the third token, "(" and ")" made spaces
  std::string label;       // column 1: the first token (its header is empty)
  std::string domainName;  // column 2: the second token
  std::string location;    // column 3: after "Location: "
};

struct TimeServerList {
  std::vector<TimeServerRow> rows;  // in the list view's order: the file's last entry first
  int selectedRow = -1;             // -1 only when there are no rows
};

// Reads the text of NTPServeur.txt. The row to select is that of the last
// entry whose address is `timeServer` byte for byte, else the file's first entry.
TimeServerList ReadTimeServerList(std::string_view fileText, std::string_view timeServer);

// The same from a file; empty when it cannot be opened.
std::optional<TimeServerList> ReadTimeServerListFile(const std::string& path,
                                                     std::string_view timeServer);
