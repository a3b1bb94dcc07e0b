#pragma once
// The program's resource ids, and the ids of the controls in each dialog
// template. The code names a control only by these: numbers repeat from one
// template to the next, the names do not.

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

// Main window (template 102). Its buttons send their id as the command; 1055
// is also the click on the banner, which lets clicks through to its frame.
constexpr int IDC_SHOW_AOL = 1005;
constexpr int IDC_QUIT = 1010;
constexpr int IDC_HIDE = 1011;  // "OK": the window hides
constexpr int IDC_QUOTAS = 1021;
constexpr int IDC_RESET = 1022;
constexpr int IDC_KILL_AOL = 1032;
constexpr int IDC_OPTIONS = 1039;
constexpr int IDC_ALWAYS_ON_TOP = 1050;
constexpr int IDC_ABOUT = 1053;
constexpr int IDC_SITE = 1054;
constexpr int IDC_CHAT = 1056;
constexpr int IDC_HELP = 1057;
// The frames the readout controls are made over.
constexpr int IDC_THROUGHPUT_FRAME = 1040;
constexpr int IDC_RECEPTION_FRAME = 1041;
constexpr int IDC_EMISSION_FRAME = 1042;
constexpr int IDC_COUNTER_FRAME = 1043;
constexpr int IDC_LOSS_PERCENT_FRAME = 1044;
constexpr int IDC_LOSS_FRAME = 1045;
constexpr int IDC_LOWER_ADDRESS_FRAME = 1048;  // row "IP client"
constexpr int IDC_UPPER_ADDRESS_FRAME = 1049;  // row "IP serveur"
constexpr int IDC_BANNER_FRAME = 1055;
// The readout controls, made at the window's start.
constexpr int IDC_RECEPTION_GRAPH = 100;
constexpr int IDC_EMISSION_GRAPH = 101;
constexpr int IDC_THROUGHPUT_DISPLAY = 102;
constexpr int IDC_LOSS_PERCENT_DISPLAY = 103;
constexpr int IDC_LOSS_DISPLAY = 104;
constexpr int IDC_COUNTER_DISPLAY = 105;
constexpr int IDC_UPPER_ADDRESS_DISPLAY = 106;
constexpr int IDC_LOWER_ADDRESS_DISPLAY = 107;
constexpr int IDC_BANNER = 108;

// About box (template 100).
constexpr int IDC_MAKERS_ICON = 1005;
constexpr int IDC_BUILD_TEXT = 1031;

// AOL strings (template 132): one edit per AOL text, in the texts' order.
constexpr int IDC_AOL_ADAPTER_NAME = 1025;
constexpr int IDC_AOL_DIALER_HOST = 1026;
constexpr int IDC_AOL_FRAME_NAME = 1027;
constexpr int IDC_AOL_CONNECTION_STRING = 1028;
constexpr int IDC_AOL_CONNECTIONED_STRING = 1029;
constexpr int IDC_AOL_DECONNECTION_STRING = 1030;
constexpr int IDC_AOL_CONNECTION_ERROR_STRING = 1031;
constexpr int IDC_AOL_EXE_NAME = 1032;
constexpr int IDC_AOL_WINE_PROGRAM = 1033;  // the Wine program and prefix of a Windows client
constexpr int IDC_AOL_WINE_PREFIX = 1034;

// Quota window (template 133).
constexpr int IDC_QUOTA_CHART = 1000;
constexpr int IDC_QUOTA_MONTH_SPIN = 1029;
constexpr int IDC_QUOTA_MONTH = 1037;
constexpr int IDC_QUOTA_PLAN = 1038;
constexpr int IDC_QUOTA_RESET = 1045;
constexpr int IDC_QUOTA_ISP = 1051;
constexpr int IDC_QUOTA_OWN = 1052;

// Background tasks (template 136).
constexpr int IDC_TASKS_DO_PING = 1015;
constexpr int IDC_TASKS_PING_HOST = 1016;
constexpr int IDC_TASKS_PING_SLIDER = 1017;
constexpr int IDC_TASKS_PING_PERIOD = 1018;
constexpr int IDC_TASKS_ADDRESS_LABEL = 1019;
constexpr int IDC_TASKS_DO_HATOM = 1023;
constexpr int IDC_TASKS_HATOM_SLIDER = 1025;
constexpr int IDC_TASKS_HATOM_PERIOD = 1026;
constexpr int IDC_TASKS_SERVER_LIST = 1034;

// Options (template 137).
constexpr int IDC_OPT_AUTO_START = 1000;
constexpr int IDC_OPT_HIDE_AOL = 1001;
constexpr int IDC_OPT_HIDE = 1002;
constexpr int IDC_OPT_RTC = 1003;
constexpr int IDC_OPT_CARD = 1004;
constexpr int IDC_OPT_AOL_PATH = 1006;
constexpr int IDC_OPT_BROWSE = 1007;
constexpr int IDC_OPT_AOL_STRINGS = 1008;
constexpr int IDC_OPT_LOGIN = 1012;
constexpr int IDC_OPT_PASSWORD = 1013;
constexpr int IDC_OPT_SAVE_PASSWORD = 1014;
constexpr int IDC_OPT_BACKGROUND_TASKS = 1015;
constexpr int IDC_OPT_MODEM_NUMBER = 1016;
constexpr int IDC_OPT_CHAT_ACCOUNT = 1017;
constexpr int IDC_OPT_HALTWICK = 1020;
constexpr int IDC_OPT_FORCE_ROUTE_DIALER = 1065;  // "AOL 7.0"
constexpr int IDC_OPT_ROUTE_LOCAL = 1066;
constexpr int IDC_OPT_PASSWORD_ON_COMMAND_LINE = 1067;
constexpr int IDC_OPT_LAUNCH_AT_LOGIN = 1069;  // the desktop's autostart entry
constexpr int IDC_OPT_PASSWORDS_PLACE = 1070;  // where the passwords are kept

// Chat window (template 161).
constexpr int IDC_CHAT_SEND = 1020;
constexpr int IDC_CHAT_NICKS = 1058;
constexpr int IDC_CHAT_INPUT = 1059;
constexpr int IDC_CHAT_CONVERSATION = 1060;
constexpr int IDC_CHAT_QUIT = 1062;

// Chat account (template 162).
constexpr int IDC_ACCOUNT_CONFIRMATION = 1014;
constexpr int IDC_ACCOUNT_EMAIL = 1015;
constexpr int IDC_ACCOUNT_OLD_PASSWORD = 1016;
constexpr int IDC_ACCOUNT_NICK = 1056;
constexpr int IDC_ACCOUNT_NEW_PASSWORD = 1063;
