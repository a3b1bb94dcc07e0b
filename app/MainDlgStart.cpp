// The main window's construction, start and destruction, in the order the
// program has always done them, but for the chat window, made once the user
// agent its threads send is.

#include "app/AboutDlg.h"
#include "app/MainDlg.h"
#include "resources/Images.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "settings/SettingsStore.h"
#include "settings/StoreFaultText.h"

namespace {

// The placeholders, in their binding order.
constexpr int kPlaceholderIds[9] = {IDC_BANNER_FRAME,       IDC_LOWER_ADDRESS_FRAME, IDC_UPPER_ADDRESS_FRAME,
                                     IDC_LOSS_FRAME,         IDC_COUNTER_FRAME,       IDC_LOSS_PERCENT_FRAME,
                                     IDC_THROUGHPUT_FRAME,   IDC_EMISSION_FRAME,      IDC_RECEPTION_FRAME};

}  // namespace

CMainDlg::CMainDlg(MainDeps& deps)
    : CDialog(IDD_MAIN, deps.presenters),
      deps_(deps),
      alive_(AliveToken()),
      timeClient(*this, deps.clock),
      session_(deps, *this) {
  parts.mainIcon = LoadIconResource(IDI_MAIN);
  MapCommands();
}

CMainDlg::~CMainDlg() { DestroyWindow(); }

void CMainDlg::DoDataExchange(CDataExchange* dx) {
  for (std::size_t i = 0; i < std::size(kPlaceholderIds); ++i) DDX_Control(dx, kPlaceholderIds[i], parts.placeholders[i]);
  DDX_Control(dx, IDC_SHOW_AOL, parts.showAolButton);
}

BOOL CMainDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ChangeWindowMenu();
  // The interface table, the user agent and the adapter choice, before the
  // chat window (modeless and hidden) starts the threads that read the agent.
  session_.Open();
  chat = std::make_unique<CChatDlg>(
      deps_.presenters, ChatLink{session_.CurrentSettings().chatHost, session_.CurrentSettings().accountHost,
                                 &session_.UserAgentText(), deps_.http});
  chat->Create(nullptr, false);
  StartTimers({kSupervisorTimer, kReadoutTimer, kQuotaTimer});

  CreateReadoutControls();
  SetIcon(parts.mainIcon);
  parts.showAolButton.SetWindowText(session_.ShowAolButtonTextAtStart());
  trayIcon = std::make_unique<CTrayIcon>(*this, parts.mainIcon);
  GetDlgItem(IDC_QUOTAS)->EnableWindow(false);
  const bool onTop = session_.CurrentSettings().allwaysOnTop != 0;
  CheckDlgButton(IDC_ALWAYS_ON_TOP, onTop ? BST_CHECKED : BST_UNCHECKED);
  if (onTop) ApplyTopmost();
  StartTimers({kPingTimer, kTimeTimer, kHookTimer});
  deps_.notices.SetWake([this] { PostMessage(kUserNoticeMessage, 0, 0); });
  return 1;
}

void CMainDlg::ShowUserNotices() {
  for (const std::string& text : deps_.notices.TakePending()) ShowMessageOnce(deps_.Boxes(), text, MB_ICONEXCLAMATION);
}

void CMainDlg::ChangeWindowMenu() {
  // Without Close the window has no close button and the window manager's
  // close is refused, as with the menu's Close gone on Windows.
  CMenu* menu = GetSystemMenu(false);
  if (menu == nullptr) return;
  menu->RemoveMenu(6, MF_BYPOSITION);
  menu->RemoveMenu(5, MF_BYPOSITION);
  menu->AppendMenu(MF_SEPARATOR);
  menu->AppendMenu(MF_STRING, kAboutSysCommand, LoadStringResource(IDS_ABOUTBOX));
}

QRect CMainDlg::PlaceholderRect(int id) {
  CWnd* placeholder = GetDlgItem(id);
  return placeholder ? placeholder->GetSafeWidget()->geometry() : QRect();
}

void CMainDlg::CreateReadoutControls() {
  constexpr uint32_t kStyle = WS_CHILD | WS_VISIBLE;
  const struct {
    CRollingGraph& graph;
    int placeholder;
    UINT id;
    uint32_t maximum;
  } graphs[] = {{readouts.receptionGraph, IDC_RECEPTION_FRAME, IDC_RECEPTION_GRAPH, 100},
                 {readouts.emissionGraph, IDC_EMISSION_FRAME, IDC_EMISSION_GRAPH, 20}};
  for (const auto& g : graphs) {
    g.graph.Create(kStyle, PlaceholderRect(g.placeholder), this, g.id);
    g.graph.SetRange(0, g.maximum);
  }
  const struct {
    ReadoutDisplay display;
    int placeholder;
    UINT id;
  } displays[] = {
      {ReadoutDisplay::kThroughput, IDC_THROUGHPUT_FRAME, IDC_THROUGHPUT_DISPLAY},
      {ReadoutDisplay::kLossPercent, IDC_LOSS_PERCENT_FRAME, IDC_LOSS_PERCENT_DISPLAY},
      {ReadoutDisplay::kLoss, IDC_LOSS_FRAME, IDC_LOSS_DISPLAY},
      {ReadoutDisplay::kCounter, IDC_COUNTER_FRAME, IDC_COUNTER_DISPLAY},
      {ReadoutDisplay::kUpperAddress, IDC_UPPER_ADDRESS_FRAME, IDC_UPPER_ADDRESS_DISPLAY},
      {ReadoutDisplay::kLowerAddress, IDC_LOWER_ADDRESS_FRAME, IDC_LOWER_ADDRESS_DISPLAY},
  };
  for (const auto& d : displays) {
    CDigitDisplay& display = DisplayOf(d.display);
    display.Create(kStyle, PlaceholderRect(d.placeholder), this, d.id);
    display.ResetSurface();
    display.SetText(StartText(d.display));
  }
  readouts.banner.Create(kStyle, PlaceholderRect(IDC_BANNER_FRAME), this, IDC_BANNER);
  readouts.banner.ResetSurface();
  readouts.banner.SetText(std::string("Pour toutes vos questions relatives à l'utilisation de ORVANDILE : ") +
                          kSupportAddress + " ...   ");
  // A click on the banner is one on the placeholder beneath it (command 1055).
  readouts.banner.GetSafeWidget()->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CMainDlg::StartTimers(std::initializer_list<UINT_PTR> ids) {
  for (UINT_PTR id : ids) SetTimer(id, MainTimerPeriod(id, session_.CurrentSettings()));
}

void CMainDlg::ReportStoreFault(StoreFault fault, bool atLoad) {
  PostMessage(kStoreFaultMessage, atLoad ? 1 : 0, static_cast<LPARAM>(fault));
}

void CMainDlg::ShowStoreFault(StoreFault fault, bool atLoad) {
  const std::string path = RegistryDatabasePath();
  const std::string text = atLoad ? StoreLoadFaultText(fault, path) : StoreSaveFaultText(fault, path);
  ShowMessageOnce(deps_.Boxes(), text, MB_ICONEXCLAMATION);
}

void CMainDlg::OnDestroy() {
  deps_.notices.SetWake(nullptr);
  session_.Close();
  CDialog::OnDestroy();
  trayIcon.reset();
}
