// The templates hold what the program's windows show, byte for byte: the
// captions, sizes and the texts whose accents, spaces or spelling matter.

#include <gtest/gtest.h>

#include "resources/ProgramResources.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"

namespace {

const DialogTemplate& Get(int id) {
  static const ProgramResources resources;
  const DialogTemplate* found = resources.Dialog(id);
  EXPECT_NE(found, nullptr) << id;
  static const DialogTemplate none;
  return found ? *found : none;
}

TEST(TemplateContent, CaptionsSizesAndControlCounts) {
  const struct {
    int id;
    const char* caption;
    int cx, cy;
    std::size_t controls;
  } cases[] = {
      {100, "Orvandile - A propos", 235, 126, 7},
      {102, "Orvandile 1.8.4 win9x/win2k/winxp AOL 5.0/6.0 /7.0", 249, 217, 32},
      {132, "Orvandile - Personnaliser", 238, 331, 22},
      {133, "", 406, 273, 20},
      {136, "Orvandile - T\xc3\xa2" "ches d'arri\xc3\xa8re-plan anti-d\xc3\xa9" "connexion", 377, 279, 14},
      {137, "Orvandile - Options", 286, 301, 35},  // the autostart box, the passwords' place, "-p" and its risk
      {161, "Chat ...", 349, 255, 5},
      {162, "Options du chat ", 157, 128, 12},
  };
  for (const auto& c : cases) {
    const DialogTemplate& t = Get(c.id);
    EXPECT_EQ(t.caption, c.caption) << c.id;
    EXPECT_EQ(t.cx, c.cx) << c.id;
    EXPECT_EQ(t.cy, c.cy) << c.id;
    EXPECT_EQ(t.controls.size(), c.controls) << c.id;
    EXPECT_EQ(t.fontFace, "MS Sans Serif") << c.id;
    EXPECT_EQ(t.pointSize, 8) << c.id;
  }
  EXPECT_NE(Get(102).style & dlg::MinimizeBox, 0u);
  EXPECT_NE(Get(161).style & dlg::MinimizeBox, 0u);
  EXPECT_EQ(Get(137).style & dlg::MinimizeBox, 0u);
}

// (template, index in the template, id, text, rectangle)
TEST(TemplateContent, TextsAndRectanglesByteForByte) {
  const struct {
    int dialog;
    std::size_t index;
    int id;
    const char* text;
    DialogUnitRect rect;
  } cases[] = {
      {100, 1, -1, "Orvandile version 1.8.4 win9x - w2k - XP ", {40, 16, 141, 8}},
      {102, 0, 1011, "OK", {192, 7, 50, 13}},
      {102, 4, 1005, "Afficher AOL", {192, 67, 50, 13}},
      {102, 17, -1, "D\xc3\xa9" "bit", {14, 85, 40, 8}},
      {102, 24, 1055, "", {9, 97, 173, 18}},
      {102, 25, -1, "R\xc3\xa9" "ception /100", {23, 118, 51, 8}},
      {102, 30, -1, "Toujours\nvisible", {209, 180, 33, 16}},
      {132, 2, -1, "H\xc3\xb4te d'appel t\xc3\xa9l\xc3\xa9phonique AOL", {7, 39, 100, 8}},
      {132, 9, 1029, "", {7, 140, 224, 14}},
      {132, 8, -1, "Message de connexion du naviguateurr AOL", {7, 129, 142, 8}},
      {132, 17, 1033, "", {7, 260, 224, 14}},
      {132, 18, -1, "Pr\xc3\xa9" "fixe Wine o\xc3\xb9 AOL est install\xc3\xa9 (WINEPREFIX)", {7, 279, 160, 8}},
      {132, 21, 2, "Annuler", {127, 310, 50, 14}},
      {133, 1, 1045, "R\xc3\xa9-initialiser", {344, 226, 50, 14}},
      {133, 15, 1029, "Spin1", {324, 246, 12, 14}},
      {133, 18, 1051, "Quotas de Num\xc3\xa9ricable", {133, 231, 90, 10}},
      {136, 0, -1, "        Pings s\xc3\xa9quentiels", {7, 9, 361, 46}},
      {136, 6, -1,
       "        Mise \xc3\xa0 l'heure automatique par connexions s\xc3\xa9quentielles \xc3\xa0 un serveur de temps",
       {7, 63, 361, 185}},
      {136, 8, -1, "S\xc3\xa9lectionnez un serveur dans\nla liste ci dessous", {13, 81, 116, 17}},
      {136, 4, 1018, "30Min", {155, 31, 30, 8}},
      {137, 12, 1066, "Routage les adresses locale quand on est connect\xc3\xa9", {17, 90, 180, 10}},
      {137, 19, 1020, "Autoriser la fermeture de Windows grace \xc3\xa0 Haltwick", {17, 160, 176, 10}},
      {137, 20, 1069, "Lancer Orvandile \xc3\xa0 l'ouverture de la session", {17, 172, 170, 10}},
      {137, 22, 1067, "Mot de passe sur la ligne de commande d'AOL (-p)", {17, 196, 190, 10}},
      {137, 23, -1, "Lisible par tout utilisateur du PC : \xc3\xa0 \xc3\xa9viter, il est sinon tap\xc3\xa9 dans AOL",
       {29, 207, 240, 8}},
      {137, 29, 1004, "", {14, 228, 258, 162}},
      {137, 32, 1007, "...", {245, 252, 26, 14}},
      {161, 3, 1020, "&SEND", {135, 234, 50, 14}},
      {162, 9, 1014, "", {78, 77, 72, 14}},
      {162, 11, 2, "Annuler", {86, 107, 50, 14}},
  };
  for (const auto& c : cases) {
    const DialogTemplate& t = Get(c.dialog);
    ASSERT_LT(c.index, t.controls.size()) << c.dialog;
    const ControlTemplate& control = t.controls[c.index];
    EXPECT_EQ(control.id, c.id) << c.dialog << " #" << c.index;
    EXPECT_EQ(control.text, c.text) << c.dialog << " #" << c.index;
    EXPECT_EQ(control.rect, c.rect) << c.dialog << " #" << c.index;
  }
}

TEST(TemplateContent, StylesThatChangeBehaviour) {
  const struct {
    int dialog;
    int id;
    ControlKind kind;
    uint32_t style;
  } cases[] = {
      {102, 1050, ControlKind::AutoCheckBox, 0},
      {102, 1055, ControlKind::Static, ctl::Notify},
      {102, 1041, ControlKind::BlackRect, ctl::Sunken},
      {102, 1049, ControlKind::Static, ctl::Border},
      {133, 1029, ControlKind::UpDown, ctl::AutoBuddy | ctl::SetBuddyInt | ctl::ArrowKeys},
      {133, 1037, ControlKind::Edit, ctl::Border | ctl::AutoHScroll | ctl::TabStop},
      {136, 1017, ControlKind::Slider, ctl::AutoTicks | ctl::TicksTop},
      {136, 1018, ControlKind::Static, ctl::Right},
      {136, 1034, ControlKind::ListView, ctl::SingleSelection | ctl::ShowSelectionAlways | ctl::Border},
      {137, 1013, ControlKind::Edit, ctl::Password},
      {137, 1004, ControlKind::DropDownList, ctl::VScroll},
      {161, 1060, ControlKind::Edit, ctl::MultiLine | ctl::ReadOnly | ctl::VScroll | ctl::Border},
      {161, 1059, ControlKind::Edit, ctl::MultiLine | ctl::WantReturn | ctl::Border},
      {161, 1058, ControlKind::ListBox, ctl::VScroll | ctl::Border | ctl::Notify},
      {162, 1016, ControlKind::Edit, ctl::Password},
  };
  for (const auto& c : cases) {
    const ControlTemplate* control = Get(c.dialog).Find(c.id);
    ASSERT_NE(control, nullptr) << c.dialog << "/" << c.id;
    EXPECT_EQ(control->kind, c.kind) << c.dialog << "/" << c.id;
    EXPECT_EQ(control->style & c.style, c.style) << c.dialog << "/" << c.id;
  }
  EXPECT_EQ(Get(102).Find(1011)->kind, ControlKind::DefPushButton);
  EXPECT_EQ(Get(137).controls[3].style & ctl::Disabled, ctl::Disabled);
  EXPECT_EQ(Get(137).controls[23].style & ctl::Disabled, ctl::Disabled) << "the risk, said beside the choice";
  EXPECT_EQ(Get(137).controls[24].kind, ControlKind::EtchedVertical);
  EXPECT_EQ(Get(137).Find(1070)->style & ctl::Disabled, ctl::Disabled);
  EXPECT_EQ(Get(102).controls[31].imageId, IDB_LOGO);
  EXPECT_EQ(Get(100).Find(1005)->imageId, IDI_MAKERS);
}

TEST(TemplateContent, StringTable) {
  EXPECT_EQ(LoadStringResource(IDS_ABOUTBOX), "&A propos de ORVANDILE...");
  EXPECT_EQ(LoadStringResource(9999), "");
}

}  // namespace
