#pragma once
// A small template with one control of each kind the tests drive.

#include "platform/ui/DialogTemplate.h"

inline DialogTemplate TestTemplate() {
  using K = ControlKind;
  DialogTemplate t;
  t.id = 900;
  t.caption = "Essai é";
  t.cx = 200;
  t.cy = 160;
  auto add = [&t](int id, K kind, const char* text, uint32_t style, int x, int y, int cx, int cy) {
    t.controls.push_back(ControlTemplate{id, kind, text, style, DialogUnitRect{x, y, cx, cy}, 0});
  };
  add(1, K::DefPushButton, "OK", ctl::TabStop, 10, 120, 50, 14);
  add(2, K::PushButton, "Annuler", ctl::TabStop, 70, 120, 50, 14);
  add(10, K::Edit, "", ctl::Border, 10, 10, 80, 14);
  add(11, K::AutoCheckBox, "Auto", ctl::TabStop, 10, 30, 60, 10);
  add(12, K::CheckBox, "Plain", ctl::TabStop, 10, 42, 60, 10);
  add(13, K::DropDownList, "", ctl::VScroll, 100, 10, 90, 60);
  add(14, K::Edit, "", ctl::MultiLine | ctl::Border, 100, 30, 90, 30);
  add(15, K::Slider, "", ctl::AutoTicks | ctl::TicksTop, 10, 60, 90, 20);
  add(16, K::ListView, "", ctl::SingleSelection | ctl::Border, 100, 65, 90, 90);
  add(17, K::Edit, "", ctl::Border, 10, 85, 30, 14);
  add(18, K::UpDown, "", ctl::AutoBuddy | ctl::SetBuddyInt | ctl::ArrowKeys, 40, 85, 10, 14);
  add(19, K::Static, "Libellé", ctl::Notify, 10, 102, 60, 8);
  add(20, K::ListBox, "", ctl::VScroll | ctl::Border, 150, 120, 40, 20);
  return t;
}
