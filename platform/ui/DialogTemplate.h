#pragma once
// A dialog template as data: caption, size and font, and the table of
// controls with their ids, kinds, texts, styles and rectangles, all in
// dialog units. The templates themselves live in resources/.

#include <cstdint>
#include <string>
#include <vector>

// The id that Windows dialogs give to controls nobody addresses.
constexpr int IDC_STATIC = -1;

enum class ControlKind {
  PushButton,
  DefPushButton,
  CheckBox,      // plain: the owner sets the tick
  AutoCheckBox,  // ticks itself when clicked
  Edit,
  Static,
  GroupBox,
  DropDownList,
  ListBox,
  ListView,  // report view
  Slider,
  UpDown,
  Bitmap,
  Icon,
  EtchedVertical,
  EtchedHorizontal,
  BlackRect,
};

// Style flags of a control; a kind reads the ones that concern it.
namespace ctl {
constexpr uint32_t Disabled = 1u << 0;
constexpr uint32_t TabStop = 1u << 1;
constexpr uint32_t Group = 1u << 2;
constexpr uint32_t Border = 1u << 3;
constexpr uint32_t Sunken = 1u << 4;
constexpr uint32_t Centre = 1u << 5;
constexpr uint32_t Right = 1u << 6;
constexpr uint32_t Notify = 1u << 7;
constexpr uint32_t Password = 1u << 8;
constexpr uint32_t MultiLine = 1u << 9;
constexpr uint32_t ReadOnly = 1u << 10;
constexpr uint32_t AutoHScroll = 1u << 11;
constexpr uint32_t AutoVScroll = 1u << 12;
constexpr uint32_t WantReturn = 1u << 13;
constexpr uint32_t VScroll = 1u << 14;
constexpr uint32_t AutoTicks = 1u << 15;
constexpr uint32_t TicksTop = 1u << 16;
constexpr uint32_t SingleSelection = 1u << 17;
constexpr uint32_t ShowSelectionAlways = 1u << 18;
constexpr uint32_t AutoBuddy = 1u << 19;
constexpr uint32_t SetBuddyInt = 1u << 20;
constexpr uint32_t ArrowKeys = 1u << 21;
constexpr uint32_t Hidden = 1u << 22;
}  // namespace ctl

// Style flags of the dialog window.
namespace dlg {
constexpr uint32_t Caption = 1u << 0;
constexpr uint32_t SystemMenu = 1u << 1;
constexpr uint32_t MinimizeBox = 1u << 2;
constexpr uint32_t ModalFrame = 1u << 3;
constexpr uint32_t AppWindow = 1u << 4;  // shown on the task bar
constexpr uint32_t ClientEdge = 1u << 5;
// What a Windows dialog resource has unless it says otherwise.
constexpr uint32_t Standard = Caption | SystemMenu | ModalFrame;
}  // namespace dlg

struct DialogUnitRect {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  bool operator==(const DialogUnitRect&) const = default;
};

struct ControlTemplate {
  int id = IDC_STATIC;
  ControlKind kind = ControlKind::Static;
  std::string text;  // UTF-8
  uint32_t style = 0;
  DialogUnitRect rect;
  int imageId = 0;  // the bitmap or icon resource shown by Bitmap and Icon controls
};

struct DialogTemplate {
  int id = 0;
  std::string caption;  // UTF-8
  int cx = 0;
  int cy = 0;
  std::string fontFace = "MS Sans Serif";
  int pointSize = 8;
  uint32_t style = dlg::Standard;
  std::vector<ControlTemplate> controls;

  const ControlTemplate* Find(int controlId) const {
    for (const ControlTemplate& control : controls) {
      if (control.id == controlId) {
        return &control;
      }
    }
    return nullptr;
  }
};
