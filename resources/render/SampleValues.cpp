#include "resources/render/SampleValues.h"

#include <cmath>

#include "controls/DigitDisplay.h"
#include "controls/RollingGraph.h"
#include "controls/TickerBanner.h"
#include "platform/ui/Controls.h"
#include "resources/ResourceIds.h"

namespace {

QRect PlaceholderRect(CDialog& dialog, int id) {
  CWnd* placeholder = dialog.GetDlgItem(id);
  return placeholder ? placeholder->GetSafeWidget()->geometry() : QRect();
}

void FillMain(CDialog& dialog, std::vector<std::unique_ptr<CWnd>>& extras) {
  constexpr uint32_t style = WS_CHILD | WS_VISIBLE;
  const struct {
    int placeholder;
    UINT id;
    uint32_t maximum;
  } graphs[] = {{IDC_RECEPTION_FRAME, IDC_RECEPTION_GRAPH, 100}, {IDC_EMISSION_FRAME, IDC_EMISSION_GRAPH, 20}};
  for (const auto& g : graphs) {
    auto graph = std::make_unique<CRollingGraph>();
    graph->Create(style, PlaceholderRect(dialog, g.placeholder), &dialog, g.id);
    graph->SetRange(0, g.maximum);
    for (int i = 0; i < 40; ++i) {
      const double wave = 0.5 + 0.4 * std::sin(i / 4.0);
      const auto value = static_cast<uint32_t>(wave * g.maximum);
      graph->AddSample(value, value + g.maximum / 8 + static_cast<uint32_t>(i % 3));
    }
    extras.push_back(std::move(graph));
  }
  const struct {
    int placeholder;
    UINT id;
    const char* text;
  } displays[] = {
      {IDC_THROUGHPUT_FRAME, IDC_THROUGHPUT_DISPLAY, " 42.17k"},
      {IDC_LOSS_PERCENT_FRAME, IDC_LOSS_PERCENT_DISPLAY, " 3%"},
      {IDC_LOSS_FRAME, IDC_LOSS_DISPLAY, "   123.45K"},
      {IDC_COUNTER_FRAME, IDC_COUNTER_DISPLAY, "  45678.90K"},
      {IDC_UPPER_ADDRESS_FRAME, IDC_UPPER_ADDRESS_DISPLAY, "198. 51.100. 23"},
      {IDC_LOWER_ADDRESS_FRAME, IDC_LOWER_ADDRESS_DISPLAY, "192.  0.  2. 10"},
  };
  for (const auto& d : displays) {
    auto display = std::make_unique<CDigitDisplay>();
    display->Create(style, PlaceholderRect(dialog, d.placeholder), &dialog, d.id);
    display->ResetSurface();
    display->SetText(d.text);
    extras.push_back(std::move(display));
  }
  auto banner = std::make_unique<CTickerBanner>();
  banner->Create(style, PlaceholderRect(dialog, IDC_BANNER_FRAME), &dialog, IDC_BANNER);
  banner->ResetSurface();
  banner->SetText("Pour toutes vos questions relatives à l'utilisation de ORVANDILE : support@orvandile.example ...   ");
  extras.push_back(std::move(banner));
  dialog.SetDlgItemText(IDC_SHOW_AOL, "Cache AOL");
  dialog.CheckDlgButton(IDC_ALWAYS_ON_TOP, BST_CHECKED);
}

void FillBackgroundTasks(CDialog& dialog) {
  dialog.SetDlgItemText(IDC_TASKS_PING_HOST, "www.kernel.org");
  dialog.CheckDlgButton(IDC_TASKS_DO_PING, BST_CHECKED);
  dialog.CheckDlgButton(IDC_TASKS_DO_HATOM, BST_CHECKED);
  dialog.SetDlgItemText(IDC_TASKS_PING_PERIOD, "5 Min");
  dialog.SetDlgItemText(IDC_TASKS_HATOM_PERIOD, "15 Min");
  CSliderCtrl ping;
  ping.Attach(dialog.GetDlgItem(IDC_TASKS_PING_SLIDER)->GetSafeWidget());
  ping.SetRange(1, 60);
  ping.SetTicFreq(10);
  ping.SetPos(5);
  CSliderCtrl time;
  time.Attach(dialog.GetDlgItem(IDC_TASKS_HATOM_SLIDER)->GetSafeWidget());
  time.SetRange(1, 60);
  time.SetTicFreq(5);
  time.SetPos(15);
  CListCtrl list;
  list.Attach(dialog.GetDlgItem(IDC_TASKS_SERVER_LIST)->GetSafeWidget());
  list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE);
  const char* headers[] = {" Ip                          ", "         ", "Nom de domaine                ",
                           "Localisation"};
  for (int c = 0; c < 4; ++c) {
    list.InsertColumn(c, headers[c]);
  }
  for (int c = 0; c < 4; ++c) {
    list.SetColumnWidth(c, LVSCW_AUTOSIZE_USEHEADER);
  }
  const char* rows[][4] = {
      {"129.6.15.28 ", "NIST", "time-a.nist.gov", "Gaithersburg, Maryland"},
      {"129.6.15.29 ", "NIST", "time-b.nist.gov", "Gaithersburg, Maryland"},
      {"132.163.96.1 ", "NIST", "time-a.timefreq.bldrdoc.gov", "Boulder, Colorado"},
      {"128.138.140.44 ", "UCB", "utcnist.colorado.edu", "Boulder, Colorado"},
  };
  for (const auto& row : rows) {
    const int item = list.InsertItem(0, row[0]);
    for (int c = 1; c < 4; ++c) {
      list.SetItemText(item, c, row[c]);
    }
  }
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
}

void FillOptions(CDialog& dialog) {
  dialog.SetDlgItemText(IDC_OPT_LOGIN, "dupont");
  dialog.SetDlgItemText(IDC_OPT_PASSWORD, "secret");
  dialog.SetDlgItemText(IDC_OPT_MODEM_NUMBER, "123456");
  dialog.SetDlgItemText(IDC_OPT_AOL_PATH, "/opt/aol");
  for (int id : {IDC_OPT_SAVE_PASSWORD, IDC_OPT_HIDE_AOL, IDC_OPT_AUTO_START}) {
    dialog.CheckDlgButton(id, BST_CHECKED);
  }
  CComboBox cards;
  cards.Attach(dialog.GetDlgItem(IDC_OPT_CARD)->GetSafeWidget());
  cards.AddString("02:00:5E:10:00:01   192.168.1.10   eth0");
  cards.AddString("00:00:00:00:00:00   127.0.0.1   lo");
  cards.SetCurSel(0);
}

void FillChat(CDialog& dialog) {
  dialog.SetDlgItemText(IDC_CHAT_CONVERSATION, "<marc> bonsoir tout le monde\r\n<lea> salut marc\r\n<marc> le cable marche bien ce soir");
  dialog.SetDlgItemText(IDC_CHAT_INPUT, "bonne soirée !");
  CListBox nicks;
  nicks.Attach(dialog.GetDlgItem(IDC_CHAT_NICKS)->GetSafeWidget());
  for (const char* nick : {"marc", "lea", "paulo"}) {
    nicks.InsertString(0, nick);
  }
}

}  // namespace

void FillSampleValues(CDialog& dialog, std::vector<std::unique_ptr<CWnd>>& extras) {
  switch (dialog.Template().id) {
    case IDD_ABOUT:
      dialog.SetDlgItemText(IDC_BUILD_TEXT, "Build : Jul 29 2001 - 23:41:17");
      break;
    case IDD_MAIN:
      FillMain(dialog, extras);
      break;
    case IDD_AOL_STRINGS: {
      const char* defaults[] = {"AOL Adapter", "proxy.aol.com", "AOL Frame25", "Connexion",
                                "Bienvenue,", "A Bientôt",     "La connexion a échoué", "waol.exe"};
      const int edits[] = {IDC_AOL_ADAPTER_NAME,        IDC_AOL_DIALER_HOST,         IDC_AOL_FRAME_NAME,
                           IDC_AOL_CONNECTION_STRING,   IDC_AOL_CONNECTIONED_STRING, IDC_AOL_DECONNECTION_STRING,
                           IDC_AOL_CONNECTION_ERROR_STRING, IDC_AOL_EXE_NAME};
      for (int i = 0; i < 8; ++i) {
        dialog.SetDlgItemText(edits[i], defaults[i]);
      }
      dialog.SetDlgItemText(IDC_AOL_WINE_PROGRAM, "wine");
      dialog.SetDlgItemText(IDC_AOL_WINE_PREFIX, "/home/jean/.wine");
      break;
    }
    case IDD_QUOTAS:
      dialog.GetSafeWidget()->setWindowTitle(QString::fromUtf8("Orvandile - Quotas    Mois : 12   Année : 2026 "));
      dialog.SetDlgItemInt(IDC_QUOTA_PLAN, 3000);
      dialog.SetDlgItemInt(IDC_QUOTA_MONTH, 12);
      dialog.SendDlgItemMessage(IDC_QUOTA_MONTH_SPIN, UDM_SETRANGE, 0, MAKELPARAM(1, 12));
      dialog.CheckDlgButton(IDC_QUOTA_ISP, BST_CHECKED);
      dialog.CheckDlgButton(IDC_QUOTA_OWN, BST_CHECKED);
      break;
    case IDD_BACKGROUND_TASKS:
      FillBackgroundTasks(dialog);
      break;
    case IDD_OPTIONS:
      FillOptions(dialog);
      break;
    case IDD_CHAT:
      FillChat(dialog);
      break;
    case IDD_CHAT_ACCOUNT:
      dialog.SetDlgItemText(IDC_ACCOUNT_NICK, "marc");
      dialog.SetDlgItemText(IDC_ACCOUNT_EMAIL, "marc@example.org");
      break;
    default:
      break;
  }
}
