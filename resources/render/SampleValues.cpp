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
  } graphs[] = {{1041, 100, 100}, {1042, 101, 20}};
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
      {1040, 102, " 42.17k"},         {1044, 103, " 3%"},
      {1045, 104, "   123.45K"},      {1043, 105, "  45678.90K"},
      {1049, 106, "198. 51.100. 23"}, {1048, 107, "192.  0.  2. 10"},
  };
  for (const auto& d : displays) {
    auto display = std::make_unique<CDigitDisplay>();
    display->Create(style, PlaceholderRect(dialog, d.placeholder), &dialog, d.id);
    display->ResetSurface();
    display->SetText(d.text);
    extras.push_back(std::move(display));
  }
  auto banner = std::make_unique<CTickerBanner>();
  banner->Create(style, PlaceholderRect(dialog, 1055), &dialog, 108);
  banner->ResetSurface();
  banner->SetText("Pour toutes vos questions relatives à l'utilisation de ORVANDILE : support@orvandile.example ...   ");
  extras.push_back(std::move(banner));
  dialog.SetDlgItemText(1005, "Cache AOL");
  dialog.CheckDlgButton(1050, BST_CHECKED);
}

void FillBackgroundTasks(CDialog& dialog) {
  dialog.SetDlgItemText(1016, "www.kernel.org");
  dialog.CheckDlgButton(1015, BST_CHECKED);
  dialog.CheckDlgButton(1023, BST_CHECKED);
  dialog.SetDlgItemText(1018, "5 Min");
  dialog.SetDlgItemText(1026, "15 Min");
  CSliderCtrl ping;
  ping.Attach(dialog.GetDlgItem(1017)->GetSafeWidget());
  ping.SetRange(1, 60);
  ping.SetTicFreq(10);
  ping.SetPos(5);
  CSliderCtrl time;
  time.Attach(dialog.GetDlgItem(1025)->GetSafeWidget());
  time.SetRange(1, 60);
  time.SetTicFreq(5);
  time.SetPos(15);
  CListCtrl list;
  list.Attach(dialog.GetDlgItem(1034)->GetSafeWidget());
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
  dialog.SetDlgItemText(1012, "dupont");
  dialog.SetDlgItemText(1013, "secret");
  dialog.SetDlgItemText(1016, "123456");
  dialog.SetDlgItemText(1006, "/opt/aol");
  for (int id : {1014, 1001, 1000}) {
    dialog.CheckDlgButton(id, BST_CHECKED);
  }
  CComboBox cards;
  cards.Attach(dialog.GetDlgItem(1004)->GetSafeWidget());
  cards.AddString("02:00:5E:10:00:01   192.168.1.10   eth0");
  cards.AddString("00:00:00:00:00:00   127.0.0.1   lo");
  cards.SetCurSel(0);
}

void FillChat(CDialog& dialog) {
  dialog.SetDlgItemText(1060, "<marc> bonsoir tout le monde\r\n<lea> salut marc\r\n<marc> le cable marche bien ce soir");
  dialog.SetDlgItemText(1059, "bonne soirée !");
  CListBox nicks;
  nicks.Attach(dialog.GetDlgItem(1058)->GetSafeWidget());
  for (const char* nick : {"marc", "lea", "paulo"}) {
    nicks.InsertString(0, nick);
  }
}

}  // namespace

void FillSampleValues(CDialog& dialog, std::vector<std::unique_ptr<CWnd>>& extras) {
  switch (dialog.Template().id) {
    case IDD_ABOUT:
      dialog.SetDlgItemText(1031, "Build : Jul 29 2001 - 23:41:17");
      break;
    case IDD_MAIN:
      FillMain(dialog, extras);
      break;
    case IDD_AOL_STRINGS: {
      const char* defaults[] = {"AOL Adapter", "proxy.aol.com", "AOL Frame25", "Connexion",
                                "Bienvenue,", "A Bientôt",     "La connexion a échoué", "waol.exe"};
      for (int i = 0; i < 8; ++i) {
        dialog.SetDlgItemText(1025 + i, defaults[i]);
      }
      break;
    }
    case IDD_QUOTAS:
      dialog.GetSafeWidget()->setWindowTitle(QString::fromUtf8("Orvandile - Quotas    Mois : 12   Année : 2026 "));
      dialog.SetDlgItemInt(1038, 3000);
      dialog.SetDlgItemInt(1037, 12);
      dialog.SendDlgItemMessage(1029, UDM_SETRANGE, 0, MAKELPARAM(1, 12));
      dialog.CheckDlgButton(1051, BST_CHECKED);
      dialog.CheckDlgButton(1052, BST_CHECKED);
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
      dialog.SetDlgItemText(1056, "marc");
      dialog.SetDlgItemText(1015, "marc@example.org");
      break;
    default:
      break;
  }
}
