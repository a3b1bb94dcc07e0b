// The render command draws a template to a PNG file, offscreen.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/DialogUnits.h"
#include "resources/ProgramResources.h"

namespace {

// Programs are built into one folder, so the command sits beside this test.
QString RenderProgram() { return QCoreApplication::applicationDirPath() + "/orvandile-render"; }

int Render(const QStringList& arguments) {
  QProcess process;
  process.start(RenderProgram(), arguments);
  if (!process.waitForFinished(60000)) {
    process.kill();
    return -1;
  }
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(RenderCommand, DrawsTheDialogInsideAWindowFrame) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const ProgramResources resources;
  const DialogUnits units(ResolveFont("MS Sans Serif", 8));
  for (int id : {102, 136}) {
    for (const char* sample : {"", "--sample"}) {
      const QString out = folder.filePath(QString("dialog-%1%2.png").arg(id).arg(sample));
      QStringList arguments{QString::number(id), out};
      if (*sample != '\0') {
        arguments << sample;
      }
      ASSERT_EQ(Render(arguments), 0) << id << sample;
      const QImage picture(out);
      ASSERT_FALSE(picture.isNull()) << id;
      const DialogTemplate* t = resources.Dialog(id);
      // Four pixels of frame each side, and the caption bar with its line.
      EXPECT_EQ(picture.width(), units.ToPixelsX(t->cx) + 8) << id;
      EXPECT_EQ(picture.height(), units.ToPixelsY(t->cy) + 8 + 19) << id;
      EXPECT_EQ(picture.pixelColor(5, picture.height() - 6), QColor(212, 208, 200)) << id;
      EXPECT_EQ(picture.pixelColor(3, 10), QColor(10, 36, 106)) << id;  // the dark end of the caption
    }
  }
}

// Where the labels, the check box and the sliders meet the frames and the
// line beside them, at the pixel: between a control's box and the frame
// there is only the dialog face, and the control drew inside its box.
class RenderedContacts : public ::testing::Test {
 protected:
  static constexpr QRgb kFace = 0xFFD4D0C8;

  QImage Rendered(int id) {
    const QString out = folder.filePath(QString("contacts-%1.png").arg(id));
    EXPECT_EQ(Render({QString::number(id), out, "--sample"}), 0) << id;
    return QImage(out).convertToFormat(QImage::Format_ARGB32);
  }
  // A template rectangle on the picture: the frame's 4 pixels and the caption's 19 before the face.
  QRect Place(const DialogUnitRect& rect) const {
    return QRect(4 + units.ToPixelsX(rect.x), 23 + units.ToPixelsY(rect.y), units.ToPixelsX(rect.cx),
                 units.ToPixelsY(rect.cy));
  }
  const ControlTemplate& Control(int dialog, ControlKind kind, const std::string& text, int nth = 0) const {
    static const ControlTemplate none;
    for (const ControlTemplate& control : resources.Dialog(dialog)->controls) {
      if (control.kind == kind && (text.empty() || control.text == text) && nth-- == 0) return control;
    }
    ADD_FAILURE() << "no such control in " << dialog << ": " << text;
    return none;
  }
  const ControlTemplate& Control(int dialog, int id) const {
    static const ControlTemplate none;
    const ControlTemplate* found = resources.Dialog(dialog)->Find(id);
    EXPECT_NE(found, nullptr) << id;
    return found ? *found : none;
  }
  // The first pixel of the area that is not the dialog face, as "x,y", or empty.
  static std::string NotFace(const QImage& picture, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (picture.pixel(x, y) != kFace) return std::to_string(x) + "," + std::to_string(y);
      }
    }
    return "";
  }

  QTemporaryDir folder;
  const ProgramResources resources;
  const DialogUnits units{ResolveFont("MS Sans Serif", 8)};
};

TEST_F(RenderedContacts, OptionsLabelsAndCheckBoxStayClearOfTheFrameAndTheLine) {
  const QImage picture = Rendered(137);
  ASSERT_FALSE(picture.isNull());
  // The two quota notes and the frame of the personal information.
  const QRect frame = Place(Control(137, ControlKind::GroupBox, "", 0).rect);
  for (int nth : {0, 1}) {
    const QRect note = Place(Control(137, ControlKind::Static, "Indispensable pour l'obtention des quotas", nth).rect);
    EXPECT_NE(NotFace(picture, note), "") << "the note is drawn";
    // The frame's etched line takes its last two columns.
    const QRect between(note.right() + 1, note.top(), frame.right() - 1 - (note.right() + 1), note.height());
    ASSERT_GT(between.width(), 0);
    EXPECT_EQ(NotFace(picture, between), "") << "quota note " << nth << " reaches the frame";
  }
  // "Routage les adresses locale quand on est connecté" and the etched line.
  const QRect box = Place(Control(137, 1066).rect);
  const QRect line = Place(Control(137, ControlKind::EtchedVertical, "").rect);
  EXPECT_NE(NotFace(picture, box), "") << "the check box is drawn";
  const QRect between(box.right() + 1, box.top(), line.left() - (box.right() + 1), box.height());
  ASSERT_GT(between.width(), 0);
  EXPECT_EQ(NotFace(picture, between), "") << "the check box's text reaches the line";
}

TEST_F(RenderedContacts, SliderChannelsAndTicksStayInsideTheirControlAwayFromTheFrames) {
  const QImage picture = Rendered(136);
  ASSERT_FALSE(picture.isNull());
  constexpr int kClear = 6;  // pixels of face at each end of a slider, as a Windows trackbar leaves them
  for (int id : {1017, 1025}) {
    const QRect slider = Place(Control(136, id).rect);
    EXPECT_NE(NotFace(picture, slider), "") << id << " is drawn";
    EXPECT_EQ(NotFace(picture, QRect(slider.left(), slider.top(), kClear, slider.height())), "")
        << id << ": its start touches the period's text";
    EXPECT_EQ(NotFace(picture, QRect(slider.right() - 1 - kClear, slider.top(), kClear, slider.height())), "")
        << id << ": its end runs into the frame";
  }
}

TEST(RenderCommand, RefusesUnknownTemplatesAndBadArguments) {
  QTemporaryDir folder;
  EXPECT_NE(Render({"999", folder.filePath("x.png")}), 0);
  EXPECT_NE(Render({"abc", folder.filePath("x.png")}), 0);
  EXPECT_NE(Render({"102"}), 0);
  EXPECT_NE(Render({"102", folder.filePath("x.png"), "--other"}), 0);
}

}  // namespace
