#pragma once

#include <QFile>
#include <QTest>

#include "tests/support/draw_text.h"
#include "tests/workbench/window/bmp_writer.h"
#include "tests/workbench/window/window_fixture.h"

namespace vireon::testing {

inline constexpr Color kSceneWhite = 0xFFFFFF;
inline constexpr Color kSceneInk = 0x000000;

// "HELLO" over "WORLD" in block letters at (left, top) and (left, top + 10), two blank
// columns between letters, on a white picture of the given size.
inline Picture TwoLineScene(int width, int height, int left, int top) {
  Picture picture(width, height, kSceneWhite);
  const TestFont font = BlockLetters();
  DrawText(picture, font, u"HELLO", left, top, kSceneInk, 2);
  DrawText(picture, font, u"WORLD", left, top + 10, kSceneInk, 2);
  return picture;
}

// Saves `picture` as a bitmap in the fixture's folder and opens it through the File menu.
inline void LoadScreenshot(WindowFixture& f, const Picture& picture, const QString& name = QStringLiteral("scene.bmp")) {
  const QString path = f.FilePath(name);
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(BmpFile(picture, 24));
  file.close();
  f.dialogs.fileAnswers.push_back(path);
  f.window.loadScreenshot();
  QVERIFY(f.dialogs.messages.empty());
}

// A left-button drag over the screenshot area, in pixels of the widget.
inline void DragOnArea(WindowFixture& f, QPoint from, QPoint to) {
  PictureBox& area = f.window.screenshotArea();
  SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
  SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, (from + to) / 2);
  SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
  SendMouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
}

inline QString TextBox(WindowFixture& f) { return QString::fromStdU16String(f.window.textBox().Text()); }

}  // namespace vireon::testing
