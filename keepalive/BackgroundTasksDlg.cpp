#include "keepalive/BackgroundTasksDlg.h"

#include <optional>
#include <utility>

#include "keepalive/TimeServerList.h"
#include "resources/ResourceIds.h"
#include "settings/SettingText.h"

namespace {

constexpr int kPeriodMin = 1;
constexpr int kPeriodMax = 60;
constexpr int kPingTickStep = 10;
constexpr int kTimeTickStep = 5;

// The spaces in the headings set the columns' widths.
constexpr const char* kColumnHeadings[] = {" Ip                          ", "         ",
                                           "Nom de domaine                ", "Localisation"};

std::string PeriodText(int32_t minutes) { return std::to_string(minutes) + " Min"; }

void SetUpSlider(CSliderCtrl& slider, int tickStep, int32_t minutes) {
  slider.SetRange(kPeriodMin, kPeriodMax);
  slider.SetTicFreq(tickStep);
  // A stored period outside the range puts the slider at its nearest end; the
  // period itself stays as stored until the slider moves.
  slider.SetPos(minutes);
}

}  // namespace

CBackgroundTasksDlg::CBackgroundTasksDlg(const Presenters& presenters, ShownTexts& shownTexts,
                                         DataFileFinder findDataFile)
    : CDialog(IDD_BACKGROUND_TASKS, presenters),
      boxes_{presenters.messageBoxes, shownTexts},
      findDataFile_(std::move(findDataFile)) {
  MapClicked(IDC_TASKS_DO_PING, [this] { OnPingClicked(); });
  MapClicked(IDC_TASKS_DO_HATOM, [this] { OnTimeClicked(); });
  MapNotify(IDC_TASKS_SERVER_LIST, NM_CLICK, [this](const NotifyInfo& info) { return OnServerListClick(info); });
}

void CBackgroundTasksDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_TASKS_SERVER_LIST, controls_.serverList);
  DDX_Control(dx, IDC_TASKS_HATOM_PERIOD, controls_.timePeriodLabel);
  DDX_Control(dx, IDC_TASKS_ADDRESS_LABEL, controls_.addressLabel);
  DDX_Control(dx, IDC_TASKS_PING_PERIOD, controls_.pingPeriodLabel);
  DDX_Control(dx, IDC_TASKS_HATOM_SLIDER, controls_.timeSlider);
  DDX_Control(dx, IDC_TASKS_PING_SLIDER, controls_.pingSlider);
  DDX_Control(dx, IDC_TASKS_PING_HOST, controls_.pingHostBox);
  DDX_Check(dx, IDC_TASKS_DO_HATOM, tasks.doHAtom);
  DDX_Text(dx, IDC_TASKS_HATOM_PERIOD, hAtomTimeText);
  DDX_Text(dx, IDC_TASKS_PING_HOST, tasks.pingUrl);
  if (dx->SaveAndValidate()) tasks.pingUrl = LimitSettingText(tasks.pingUrl);
  DDX_Check(dx, IDC_TASKS_DO_PING, tasks.doPing);
  DDX_Text(dx, IDC_TASKS_PING_PERIOD, pingTimeText);
}

BOOL CBackgroundTasksDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetUpSlider(controls_.pingSlider, kPingTickStep, tasks.pingTime);
  pingTimeText = PeriodText(tasks.pingTime);
  SetUpSlider(controls_.timeSlider, kTimeTickStep, tasks.hAtomTime);
  hAtomTimeText = PeriodText(tasks.hAtomTime);
  FillServerList();
  // The boxes' enabling rules wait for a click: every control starts enabled.
  UpdateData(false);
  return 1;
}

void CBackgroundTasksDlg::FillServerList() {
  CListCtrl& list = controls_.serverList;
  list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE);
  int column = 0;
  for (const char* heading : kColumnHeadings) list.InsertColumn(column++, heading, LVCFMT_LEFT);
  for (int c = 0; c < column; ++c) list.SetColumnWidth(c, LVSCW_AUTOSIZE_USEHEADER);

  const std::string path = findDataFile_ ? findDataFile_(kTimeServerFileName) : std::string();
  const std::optional<TimeServerList> servers =
      path.empty() ? std::nullopt : ReadTimeServerListFile(path, tasks.hAtomUrl);
  if (!servers) {
    ShowMessageOnce(boxes_, kTimeServerFileMissing, MB_OK);
    return;
  }
  int row = 0;
  for (const TimeServerRow& server : servers->rows) {
    list.InsertItem(row, server.address);
    list.SetItemText(row, 1, server.label);
    list.SetItemText(row, 2, server.domainName);
    list.SetItemText(row, 3, server.location);
    ++row;
  }
  if (servers->selectedRow >= 0) list.SetItemState(servers->selectedRow, LVIS_SELECTED, LVIS_SELECTED);
}

void CBackgroundTasksDlg::OnHScroll(UINT code, UINT position, CWnd* scrollBar) {
  UpdateData(true);
  const int id = scrollBar ? scrollBar->GetDlgCtrlID() : -1;
  if (id == IDC_TASKS_PING_SLIDER) {
    tasks.pingTime = controls_.pingSlider.GetPos();
    pingTimeText = PeriodText(tasks.pingTime);
  } else if (id == 1025) {
    tasks.hAtomTime = controls_.timeSlider.GetPos();
    hAtomTimeText = PeriodText(tasks.hAtomTime);
  }
  UpdateData(false);
  CDialog::OnHScroll(code, position, scrollBar);
}

void CBackgroundTasksDlg::EnableGroup(std::initializer_list<CWnd*> controls, bool on) {
  for (CWnd* control : controls) control->EnableWindow(on);
}

void CBackgroundTasksDlg::OnPingClicked() {
  UpdateData(true);
  EnableGroup({&controls_.pingSlider, &controls_.pingPeriodLabel, &controls_.addressLabel, &controls_.pingHostBox},
              tasks.doPing != 0);
  UpdateData(false);
}

void CBackgroundTasksDlg::OnTimeClicked() {
  UpdateData(true);
  EnableGroup({&controls_.timeSlider, &controls_.timePeriodLabel, &controls_.serverList}, tasks.doHAtom != 0);
  UpdateData(false);
}

LRESULT CBackgroundTasksDlg::OnServerListClick(const NotifyInfo& info) {
  // Read first, so that a ping host being typed survives the click.
  UpdateData(true);
  // Column 0 keeps the space that stood for ")": the stored server matches its row again.
  if (info.item >= 0) tasks.hAtomUrl = controls_.serverList.GetItemText(info.item, 0);
  UpdateData(false);
  return 0;
}
