// "&Load Screen Shot": the dialog request, decoding, and what a failed load leaves alone.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tests/workbench/window/bmp_writer.h"
#include "workbench/window/dialogs.h"
#include "workbench/window/picture_conversion.h"
#include "tests/workbench/window/window_fixture.h"

using namespace vireon;
using vireon::testing::BmpFile;
using vireon::testing::ObservedWindow;
using vireon::testing::RecordingSettings;
using vireon::testing::WindowFixture;

namespace {

constexpr Color kRed = 0x0000FF;     // 0x00BBGGRR
constexpr Color kTeal = 0xC08040;

// A 5 x 3 picture in two colours, so every bitmap depth can hold it.
Picture TwoColourPicture() {
  Picture picture(5, 3, kRed);
  picture.Set(1, 0, kTeal);
  picture.Set(4, 1, kTeal);
  picture.Set(0, 2, kTeal);
  picture.Set(2, 2, kTeal);
  return picture;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

void ComparePictureAt(const PictureSurface& surface, const Picture& picture) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) QCOMPARE(surface.ReadPixel(x, y), picture.At(x, y));
  }
}

}  // namespace

class ScreenshotLoadingTest : public QObject {
  Q_OBJECT

 private slots:
  // The real dialog, closed as soon as it shows: one existing file, the choices as given,
  // the first chosen, and the title and start folder of the request.
  void systemDialogAsksForOneExistingFile() {
    QTemporaryDir folder;
    const QStringList filters = ScreenshotNameFilters();
    QStringList shownFilters;
    QString shownFilter;
    QString shownTitle;
    QString shownFolder;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QTimer::singleShot(0, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr || !dialog->isVisible()) continue;
        shownFilters = dialog->nameFilters();
        shownFilter = dialog->selectedNameFilter();
        shownTitle = dialog->windowTitle();
        shownFolder = dialog->directory().absolutePath();
        mode = dialog->fileMode();
        dialog->reject();
      }
    });
    SystemDialogs dialogs;
    const QString chosen = dialogs.AskExistingFile(nullptr, filters, QStringLiteral("Open Screenshot"), folder.path());
    QVERIFY(chosen.isEmpty());
    QCOMPARE(shownFilters, QStringList({"Pictures (*.bmp *.png *.jpg *.jpeg)", "Bitmap Files (*.bmp)", "All Files (*)"}));
    QCOMPARE(shownFilter, QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg)"));
    QCOMPARE(shownTitle, QStringLiteral("Open Screenshot"));
    QCOMPARE(shownFolder, QDir(folder.path()).absolutePath());
    QCOMPARE(mode, QFileDialog::ExistingFile);
  }

  void decodesEveryBitmapDepthAndPng_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("bitsPerPixel");
    for (int bits : {1, 4, 8, 24, 32}) QTest::addRow("bmp %d bit", bits) << "bmp" << bits;
    QTest::newRow("png") << "png" << 0;
  }
  void decodesEveryBitmapDepthAndPng() {
    QFETCH(QString, format);
    QFETCH(int, bitsPerPixel);
    WindowFixture f;
    const Picture picture = TwoColourPicture();
    const QString path = f.FilePath(QStringLiteral("shot.") + format);
    if (format == QLatin1String("png")) {
      QVERIFY(ImageFromPicture(picture).save(path, "PNG"));
    } else {
      WriteFile(path, BmpFile(picture, bitsPerPixel, {kRed, kTeal}));
    }
    f.window.startSelection(3, 4);
    const SelectionLine lineBefore = f.window.selectionLine(1);
    f.dialogs.fileAnswers.push_back(path);

    f.window.loadScreenshot();

    QVERIFY(f.dialogs.messages.empty());
    ComparePictureAt(f.window.screenshotArea(), picture);
    // The rest of the area shows its background colour.
    QCOMPARE(f.window.screenshotArea().ReadPixel(5, 0), f.window.screenshotArea().Background());
    QVERIFY(f.window.screenshotHint().isHidden());
    // A new picture takes the selection of the one before away.
    QVERIFY(!(f.window.selectionLine(1) == lineBefore));
    for (int line = 0; line < 4; ++line) QVERIFY(!f.window.selectionLine(line).visible);
  }

  void asksForAnExistingPicture() {
    WindowFixture f;
    f.window.loadScreenshot();
    QCOMPARE(f.dialogs.fileRequests.size(), std::size_t{1});
    const auto& request = f.dialogs.fileRequests.front();
    QCOMPARE(request.owner, &f.window);
    QCOMPARE(request.nameFilters,
             QStringList({"Pictures (*.bmp *.png *.jpg *.jpeg)", "Bitmap Files (*.bmp)", "All Files (*)"}));
    QCOMPARE(request.title, QStringLiteral("Open Screenshot"));
    QCOMPARE(request.initialFolder, QString());
    // Cancelled: nothing changes and nothing is said.
    QVERIFY(!f.window.screenshotArea().HasPicture());
    QVERIFY(!f.window.screenshotHint().isHidden());
    QVERIFY(f.dialogs.messages.empty());
  }

  // The view scrolls over it (see the scrolling tests).
  void pictureLargerThanTheAreaKeepsEveryPixel() {
    WindowFixture f;
    Picture big(300, 400, kTeal);
    big.Set(299, 399, kRed);
    const QString path = f.FilePath(QStringLiteral("big.bmp"));
    WriteFile(path, BmpFile(big, 24));
    f.dialogs.fileAnswers.push_back(path);
    f.window.loadScreenshot();
    QCOMPARE(f.window.screenshotArea().ReadPixel(299, 399), kRed);
    QCOMPARE(f.window.screenshotArea().ReadPixel(300, 0), kOutside);
    QCOMPARE(f.window.screenshotArea().size(), QSize(256, 384));
  }

  void secondScreenshotReplacesTheFirstAndItsMarks() {
    WindowFixture f;
    const QString first = f.FilePath(QStringLiteral("first.bmp"));
    const QString second = f.FilePath(QStringLiteral("second.bmp"));
    WriteFile(first, BmpFile(Picture(10, 10, kRed), 24));
    WriteFile(second, BmpFile(Picture(4, 4, kTeal), 24));
    f.dialogs.fileAnswers = {first, second};
    f.window.loadScreenshot();
    f.window.screenshotArea().SetPixel(8, 8, 0x7FFFFF);
    f.window.loadScreenshot();
    QCOMPARE(f.window.screenshotArea().ReadPixel(0, 0), kTeal);
    QCOMPARE(f.window.screenshotArea().ReadPixel(8, 8), f.window.screenshotArea().Background());
    QVERIFY(f.window.screenshotHint().isHidden());
  }

  void undecodableFileChangesNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not an image") << QByteArray("this is no picture at all");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("bitmap cut inside its header") << BmpFile(Picture(40, 40, kRed), 24).left(30);
    // Decoders stop quietly where such files end and leave the missing rows as leftover memory.
    QTest::newRow("bitmap cut inside its rows") << BmpFile(Picture(256, 192, kRed), 24).left(5000);
  }
  void undecodableFileChangesNothing() {
    QFETCH(QByteArray, bytes);
    for (const bool hadPicture : {false, true}) {
      WindowFixture f;
      if (hadPicture) {
        const QString good = f.FilePath(QStringLiteral("good.bmp"));
        WriteFile(good, BmpFile(TwoColourPicture(), 24));
        f.dialogs.fileAnswers.push_back(good);
        f.window.loadScreenshot();
      }
      const Picture before = f.window.screenshotArea().Image();
      const bool labelHidden = f.window.screenshotHint().isHidden();
      const QString broken = f.FilePath(QStringLiteral("broken.bmp"));
      WriteFile(broken, bytes);
      f.dialogs.fileAnswers.push_back(broken);

      f.window.loadScreenshot();

      QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
      QCOMPARE(f.dialogs.messages.back().icon, MessageIcon::Error);
      QVERIFY2(f.dialogs.messages.back().text.contains(broken), qPrintable(f.dialogs.messages.back().text));
      QVERIFY(f.window.screenshotArea().Image().pixels == before.pixels);
      QCOMPARE(f.window.screenshotArea().HasPicture(), hadPicture);
      QCOMPARE(f.window.screenshotHint().isHidden(), labelHidden);
    }
  }

  // Each dialog starts where it last opened a file, also after a restart, and the two
  // dialogs do not share a folder.
  void eachDialogStartsInTheFolderItLastOpenedFrom_data() {
    QTest::addColumn<bool>("font");
    QTest::addColumn<QString>("key");
    QTest::newRow("screenshot") << false << "Screenshots";
    QTest::newRow("font") << true << "Fonts";
  }
  void eachDialogStartsInTheFolderItLastOpenedFrom() {
    QFETCH(bool, font);
    QFETCH(QString, key);
    WindowFixture f;
    const auto ask = [font](MainWindow& window) { font ? window.loadFont() : window.loadScreenshot(); };
    const auto askOther = [font](MainWindow& window) { font ? window.loadScreenshot() : window.loadFont(); };
    QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("chosen")));
    const QString folder = f.FilePath(QStringLiteral("chosen"));
    const QString chosen = QDir(folder).filePath(font ? QStringLiteral("game.nftr") : QStringLiteral("shot.bmp"));
    WriteFile(chosen, BmpFile(TwoColourPicture(), 24));

    ask(f.window);
    QCOMPARE(f.dialogs.fileRequests.back().initialFolder, QString());
    f.dialogs.fileAnswers.push_back(chosen);
    ask(f.window);
    QCOMPARE(f.settings.ReadIni("Folders", key.toStdString()), folder.toStdString());
    // Cancelling keeps the folder.
    ask(f.window);
    QCOMPARE(f.dialogs.fileRequests.back().initialFolder, folder);
    askOther(f.window);
    QCOMPARE(f.dialogs.fileRequests.back().initialFolder, QString());

    RecordingSettings restartedSettings(f.folder.path());
    ObservedWindow restarted(f.dialogs, restartedSettings);
    ask(restarted);
    QCOMPARE(f.dialogs.fileRequests.back().initialFolder, folder);

    // A folder that is gone leaves the start to the system.
    QVERIFY(QDir(folder).removeRecursively());
    ask(restarted);
    QCOMPARE(f.dialogs.fileRequests.back().initialFolder, QString());
  }
};

QTEST_MAIN(ScreenshotLoadingTest)
#include "screenshot_loading_test.moc"
