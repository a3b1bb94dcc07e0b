#pragma once
// The program's resource ids.

// Dialog templates.
constexpr int IDD_ABOUT = 100;
constexpr int IDD_MAIN = 102;
constexpr int IDD_AOL_STRINGS = 132;
constexpr int IDD_QUOTAS = 133;
constexpr int IDD_BACKGROUND_TASKS = 136;
constexpr int IDD_OPTIONS = 137;
constexpr int IDD_CHAT = 161;
constexpr int IDD_CHAT_ACCOUNT = 162;

// Strings.
constexpr int IDS_ABOUTBOX = 101;

// Icons.
constexpr int IDI_MAIN = 128;
constexpr int IDI_MAKERS = 159;

// Bitmaps: the quota legend bars, the digit display's glyphs and the logo.
constexpr int IDB_LEGEND_RED = 103;
constexpr int IDB_LEGEND_GREEN = 104;
constexpr int IDB_LEGEND_BLUE = 105;
constexpr int IDB_LEGEND_MAGENTA = 135;
constexpr int IDB_DIGIT_1 = 140;  // 140 to 148 are the digits 1 to 9
constexpr int IDB_DIGIT_9 = 148;
constexpr int IDB_DIGIT_0 = 149;
constexpr int IDB_UNIT_KO_PER_S = 150;
constexpr int IDB_BLANK = 151;
constexpr int IDB_UNIT_KO = 152;
constexpr int IDB_PERCENT = 153;
constexpr int IDB_DASH = 154;
constexpr int IDB_POINT = 156;
constexpr int IDB_LOGO = 157;
