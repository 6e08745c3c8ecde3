// "&Load Screen Shot": the dialog request, decoding, and what a failed load leaves alone.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "tests/workbench/window/bmp_writer.h"
#include "workbench/window/mod_common_dialog.h"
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
  void filterConversion_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("converted");
    QTest::addColumn<QStringList>("nameFilters");
    QTest::newRow("one pair") << "Bitmap Files|*.bmp" << QByteArray("Bitmap Files\0*.bmp\0", 19)
                              << QStringList{"Bitmap Files (*.bmp)"};
    QTest::newRow("closing bar already there")
        << "NFTR Files|*.nftr|" << QByteArray("NFTR Files\0*.nftr\0", 18) << QStringList{"NFTR Files (*.nftr)"};
    QTest::newRow("two pairs") << "Bitmaps|*.bmp|All|*.*" << QByteArray("Bitmaps\0*.bmp\0All\0*.*\0", 22)
                               << QStringList{"Bitmaps (*.bmp)", "All (*.*)"};
    QTest::newRow("several patterns") << "Pictures|*.bmp;*.png" << QByteArray("Pictures\0*.bmp;*.png\0", 21)
                                      << QStringList{"Pictures (*.bmp *.png)"};
  }
  void filterConversion() {
    QFETCH(QString, filter);
    QFETCH(QByteArray, converted);
    QFETCH(QStringList, nameFilters);
    const std::string result = modCommonDialog::ConvertFilter(filter.toStdString());
    QCOMPARE(QByteArray(result.data(), static_cast<qsizetype>(result.size())), converted);
    QCOMPARE(modCommonDialog::NameFilters(filter), nameFilters);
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
    f.window.main_MouseDown(kLeftButton, 0, 3, 4);
    const SelectionLine lineBefore = f.window.cparea(1);
    f.dialogs.fileAnswers.push_back(path);

    f.window.mnuload_Click();

    QVERIFY(f.dialogs.messages.empty());
    ComparePictureAt(f.window.main(), picture);
    // The rest of the area shows its background colour.
    QCOMPARE(f.window.main().ReadPixel(5, 0), f.window.main().Background());
    QVERIFY(f.window.lbl(0).isHidden());
    QVERIFY(f.window.cparea(1) == lineBefore);
  }

  void asksForAnExistingPicture() {
    WindowFixture f;
    f.window.mnuload_Click();
    QCOMPARE(f.dialogs.fileRequests.size(), std::size_t{1});
    const auto& request = f.dialogs.fileRequests.front();
    QCOMPARE(request.owner, &f.window);
    QCOMPARE(modCommonDialog::NameFilters(request.filter),
             QStringList({"Bitmap Files (*.bmp)", "Pictures (*.bmp *.png *.jpg *.jpeg)", "All Files (*)"}));
    QCOMPARE(request.title, QStringLiteral("Open Screenshot"));
    QCOMPARE(request.initialFolder, QString());
    QCOMPARE(request.flags, 4100);
    // Cancelled: nothing changes and nothing is said.
    QVERIFY(!f.window.main().HasPicture());
    QVERIFY(!f.window.lbl(0).isHidden());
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
    f.window.mnuload_Click();
    QCOMPARE(f.window.main().ReadPixel(299, 399), kRed);
    QCOMPARE(f.window.main().ReadPixel(300, 0), kOutside);
    QCOMPARE(f.window.main().size(), QSize(256, 384));
  }

  void secondScreenshotReplacesTheFirstAndItsMarks() {
    WindowFixture f;
    const QString first = f.FilePath(QStringLiteral("first.bmp"));
    const QString second = f.FilePath(QStringLiteral("second.bmp"));
    WriteFile(first, BmpFile(Picture(10, 10, kRed), 24));
    WriteFile(second, BmpFile(Picture(4, 4, kTeal), 24));
    f.dialogs.fileAnswers = {first, second};
    f.window.mnuload_Click();
    f.window.main().SetPixel(8, 8, 0x7FFFFF);
    f.window.mnuload_Click();
    QCOMPARE(f.window.main().ReadPixel(0, 0), kTeal);
    QCOMPARE(f.window.main().ReadPixel(8, 8), f.window.main().Background());
    QVERIFY(f.window.lbl(0).isHidden());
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
        f.window.mnuload_Click();
      }
      const Picture before = f.window.main().Image();
      const bool labelHidden = f.window.lbl(0).isHidden();
      const QString broken = f.FilePath(QStringLiteral("broken.bmp"));
      WriteFile(broken, bytes);
      f.dialogs.fileAnswers.push_back(broken);

      f.window.mnuload_Click();

      QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
      QCOMPARE(f.dialogs.messages.back().icon, MessageIcon::Error);
      QVERIFY2(f.dialogs.messages.back().text.contains(broken), qPrintable(f.dialogs.messages.back().text));
      QVERIFY(f.window.main().Image().pixels == before.pixels);
      QCOMPARE(f.window.main().HasPicture(), hadPicture);
      QCOMPARE(f.window.lbl(0).isHidden(), labelHidden);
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
    const auto ask = [font](frmMain& window) { font ? window.mnunftr_Click() : window.mnuload_Click(); };
    const auto askOther = [font](frmMain& window) { font ? window.mnuload_Click() : window.mnunftr_Click(); };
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
