// The render command draws a template to a PNG file, offscreen.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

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

TEST(RenderCommand, RefusesUnknownTemplatesAndBadArguments) {
  QTemporaryDir folder;
  EXPECT_NE(Render({"999", folder.filePath("x.png")}), 0);
  EXPECT_NE(Render({"abc", folder.filePath("x.png")}), 0);
  EXPECT_NE(Render({"102"}), 0);
  EXPECT_NE(Render({"102", folder.filePath("x.png"), "--other"}), 0);
}

}  // namespace
