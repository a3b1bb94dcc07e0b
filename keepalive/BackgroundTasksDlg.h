#pragma once
// CBackgroundTasksDlg (template 136): the ping and time-server tasks that
// keep the line alive. The time server is picked with a click in the list
// read from NTPServeur.txt at each opening.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ShowMessageOnce.h"
#include "settings/Settings.h"

inline constexpr const char* kTimeServerFileName = "NTPServeur.txt";
inline constexpr const char* kTimeServerFileMissing = "Fichier NTPServeur.txt non trouvé";

// The full path of a data file found by name, empty when none is found.
using DataFileFinder = std::function<std::string(const std::string& fileName)>;

// The six settings the dialog edits.
struct BackgroundTaskSettings {
  int32_t pingTime = 5;                   // PingTime, minutes; slider 1017
  int32_t hAtomTime = 5;                  // HAtomTime, minutes; slider 1025
  std::string pingUrl = kDefaultPingUrl;  // PingUrl; 1016
  int doHAtom = 1;                        // DoHAtom; 1023
  int doPing = 0;                         // DoPing; 1015
  std::string hAtomUrl;                   // HAtomUrl; chosen by a click in 1034

  bool operator==(const BackgroundTaskSettings&) const = default;
};

class CBackgroundTasksDlg : public CDialog {
 public:
  // The missing-file box goes to the presenters' boxes, once per run of
  // shownTexts. Both must outlive the dialog.
  CBackgroundTasksDlg(const Presenters& presenters, ShownTexts& shownTexts, DataFileFinder findDataFile);

  // The caller sets them before DoModal and takes them back after IDOK.
  BackgroundTaskSettings tasks;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnHScroll(UINT code, UINT position, CWnd* scrollBar) override;

 private:
  void FillServerList();
  void EnableGroup(std::initializer_list<CWnd*> controls, bool on);
  void OnPingClicked();
  void OnTimeClicked();
  LRESULT OnServerListClick(const NotifyInfo& info);

  MessageBoxes boxes_;
  DataFileFinder findDataFile_;

  struct Controls {
    CListCtrl serverList;      // 1034
    CStatic timePeriodLabel;   // 1026
    CStatic addressLabel;      // 1019
    CStatic pingPeriodLabel;   // 1018
    CSliderCtrl timeSlider;    // 1025
    CSliderCtrl pingSlider;    // 1017
    CEdit pingHostBox;         // 1016
  } controls_;
  std::string hAtomTimeText = "5 Min";  // 1026
  std::string pingTimeText = "5 Min";   // 1018
};
