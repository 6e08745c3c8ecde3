// The startup sequence and the four settings menu handlers, seen through the settings file.

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "tests/support/draw_text.h"
#include "tests/workbench/window/window_fixture.h"

using namespace vireon;
using namespace vireon::testing;

namespace {

using Keys = std::map<std::string, std::string>;
using Events = std::vector<std::string>;

// Which item of each group carries the check mark: thickness, gap, count, reversed.
struct Checks {
  int thickness;
  int gap;
  int count;
  bool reversed;
  friend bool operator==(const Checks&, const Checks&) = default;
};

Checks CheckedItems(MainWindow& window) {
  Checks checks{-1, -1, -1, window.reversedColorsAction().isChecked()};
  for (int i = 1; i <= 5; ++i) {
    if (window.thicknessAction(i).isChecked()) checks.thickness = i;
  }
  for (int i = 0; i <= 3; ++i) {
    if (window.colorGapAction(i).isChecked()) checks.gap = i;
  }
  for (int i = 0; i <= 9; ++i) {
    if (window.colorCountAction(i).isChecked()) checks.count = i;
  }
  return checks;
}

constexpr Checks kInitialChecks{2, 0, 0, false};

char* toString(const Checks& checks) {
  return QTest::toString(QStringLiteral("thickness %1, gap %2, count %3, reversed %4")
                             .arg(checks.thickness)
                             .arg(checks.gap)
                             .arg(checks.count)
                             .arg(checks.reversed));
}

QString Joined(const Events& events) {
  QStringList lines;
  for (const std::string& event : events) lines << QString::fromStdString(event);
  return lines.join(QStringLiteral(" | "));
}

}  // namespace

Q_DECLARE_METATYPE(Keys)
Q_DECLARE_METATYPE(Checks)

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void startWithoutSettingsFile() {
    WindowFixture f;
    f.window.restoreSettings();
    QCOMPARE(CheckedItems(f.window), kInitialChecks);
    QCOMPARE(f.window.choices().settings.thickness, std::int16_t{-2});
    QCOMPARE(f.window.choices().settings.colorGap, 0);
    QCOMPARE(f.window.choices().settings.colorCount, 0);
    QVERIFY(f.window.textBox().Text().empty());
    QVERIFY(!f.window.screenshotHint().isHidden());
    QVERIFY(!f.window.fontHint().isHidden());
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Vireon v0.52"));
    QVERIFY(f.dialogs.messages.empty());
    QVERIFY(!f.SettingsFileExists());
  }

  void startWithAllKeysAndAReadableFont() {
    WindowFixture f;
    const QString font = f.FilePath(QStringLiteral("letters.nftr"));
    MakeNftrBuilder(BlockLetters()).WriteTo(QFile::encodeName(font).toStdString());
    WriteSettingsFile(f.folder.path(), {{"NFTR", font.toStdString()},
                                        {"Thickness", "3"},
                                        {"ColGap", "750000"},
                                        {"Colors", "4"},
                                        {"RevColChk", "True"}});

    f.window.restoreSettings();

    const std::string path = font.toStdString();
    QCOMPARE(Joined(f.settings.events), Joined({"NFTR=" + path, "run with font", "Thickness=-3", "run with font",
                                                "ColGap=1000000", "run with font", "Colors=4"}));
    QCOMPARE(CheckedItems(f.window), (Checks{3, 2, 4, true}));
    QCOMPARE(f.Stored(kReversedKey), std::string("True"));
    QVERIFY(f.window.readingService().ClassicFont().IsLoaded());
    QVERIFY(f.window.fontHint().isHidden());
    QVERIFY(f.window.textBox().Text().empty());
    QVERIFY(f.dialogs.messages.empty());
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Vireon v0.52"));
  }

  void storedValuesBecomeMenuItems_data() {
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<Checks>("checks");
    QTest::addColumn<QString>("writes");
    QTest::newRow("thickness 3 is rewritten negative") << Keys{{"Thickness", "3"}} << Checks{3, 0, 0, false} << "Thickness=-3";
    QTest::newRow("thickness -5") << Keys{{"Thickness", "-5"}} << Checks{5, 0, 0, false} << "Thickness=-5";
    QTest::newRow("thickness 2.5 rounds to even") << Keys{{"Thickness", "2.5"}} << Checks{2, 0, 0, false} << "Thickness=-2";
    QTest::newRow("gap 750000 is Medium") << Keys{{"ColGap", "750000"}} << Checks{2, 2, 0, false} << "ColGap=1000000";
    QTest::newRow("gap 1250000 is Medium") << Keys{{"ColGap", "1250000"}} << Checks{2, 2, 0, false} << "ColGap=1000000";
    QTest::newRow("count 9 is ten colours") << Keys{{"Colors", "9"}} << Checks{2, 0, 9, false} << "Colors=9";
    QTest::newRow("reversed True: no run, no write") << Keys{{"RevColChk", "True"}} << Checks{2, 0, 0, true} << "";
    QTest::newRow("reversed False") << Keys{{"RevColChk", "False"}} << Checks{2, 0, 0, false} << "";
    QTest::newRow("thickness 0 is ignored") << Keys{{"Thickness", "0"}} << kInitialChecks << "";
    QTest::newRow("thickness 6 is ignored") << Keys{{"Thickness", "6"}} << kInitialChecks << "";
    QTest::newRow("thickness beyond 16 bits is ignored") << Keys{{"Thickness", "65539"}} << kInitialChecks << "";
    QTest::newRow("gap quotient 4 is ignored") << Keys{{"ColGap", "2000000"}} << kInitialChecks << "";
    QTest::newRow("negative gap is ignored") << Keys{{"ColGap", "-500000"}} << kInitialChecks << "";
    QTest::newRow("gap beyond 32 bits is ignored") << Keys{{"ColGap", "4294967296"}} << kInitialChecks << "";
    QTest::newRow("count 10 is ignored") << Keys{{"Colors", "10"}} << kInitialChecks << "";
    QTest::newRow("count -1 is ignored") << Keys{{"Colors", "-1"}} << kInitialChecks << "";
    QTest::newRow("words are ignored") << Keys{{"Thickness", "three"}, {"Colors", "x"}} << kInitialChecks << "";
    QTest::newRow("reversed other text is ignored") << Keys{{"RevColChk", "yes"}} << kInitialChecks << "";
  }
  void storedValuesBecomeMenuItems() {
    QFETCH(Keys, keys);
    QFETCH(Checks, checks);
    QFETCH(QString, writes);
    WindowFixture f;
    WriteSettingsFile(f.folder.path(), keys);
    f.window.restoreSettings();
    QCOMPARE(CheckedItems(f.window), checks);
    Events expected;
    if (!writes.isEmpty()) expected = {"run", writes.toStdString()};
    QCOMPARE(Joined(f.settings.events), Joined(expected));
    QVERIFY(f.dialogs.messages.empty());
  }

  void storedFontThatCannotBeOpenedIsSkippedSilently() {
    WindowFixture f;
    WriteSettingsFile(f.folder.path(), {{"NFTR", f.FilePath(QStringLiteral("gone.nftr")).toStdString()}});
    f.window.restoreSettings();
    QVERIFY(!f.window.readingService().ClassicFont().IsLoaded());
    QVERIFY(!f.window.fontHint().isHidden());
    QVERIFY(f.dialogs.messages.empty());
    QVERIFY(f.settings.events.empty());
  }

  void storedFontThatIsNoFontIsReportedAndKept() {
    WindowFixture f;
    const QString broken = f.FilePath(QStringLiteral("broken.nftr"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("garbage");
    file.close();
    WriteSettingsFile(f.folder.path(), {{"NFTR", broken.toStdString()}});
    f.window.restoreSettings();
    QVERIFY(!f.window.readingService().ClassicFont().IsLoaded());
    QVERIFY(!f.window.fontHint().isHidden());
    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(f.dialogs.messages[0].icon, MessageIcon::Error);
    QCOMPARE(QString::fromStdString(f.Stored(kFontKey)), broken);
  }

  void menuChoicesRunAndWriteTheirKey_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("write");
    QTest::newRow("Thickness &4") << "thickness(4)" << "Thickness=-4";
    QTest::newRow("Thickness &2 again") << "thickness(2)" << "Thickness=-2";
    QTest::newRow("Color Gap &Large") << "colorGap(3)" << "ColGap=1500000";
    QTest::newRow("Color Count 1&0") << "colorCount(9)" << "Colors=9";
  }
  void menuChoicesRunAndWriteTheirKey() {
    QFETCH(QString, item);
    QFETCH(QString, write);
    WindowFixture f;
    f.window.findChild<QAction*>(item)->trigger();
    QCOMPARE(Joined(f.settings.events), Joined({"run", write.toStdString()}));
  }

  void menuChoiceStoresTheValue() {
    WindowFixture f;
    f.window.thicknessAction(4).trigger();
    f.window.colorGapAction(3).trigger();
    f.window.colorCountAction(9).trigger();
    QCOMPARE(f.window.choices().settings.thickness, std::int16_t{-4});
    QCOMPARE(f.window.choices().settings.colorGap, 1500000);
    QCOMPARE(f.window.choices().settings.colorCount, 9);
    QCOMPARE(CheckedItems(f.window), (Checks{4, 3, 9, false}));
  }

  void reversedToggledTwiceWritesTrueThenFalse() {
    WindowFixture f;
    f.window.reversedColorsAction().trigger();
    QVERIFY(f.window.reversedColorsAction().isChecked());
    f.window.reversedColorsAction().trigger();
    QVERIFY(!f.window.reversedColorsAction().isChecked());
    QCOMPARE(Joined(f.settings.events), Joined({"run reversed", "RevColChk=True", "run", "RevColChk=False"}));
  }

  void reversedHandlerCalledDirectlyTogglesOnce() {
    WindowFixture f;
    f.window.toggleReversedColors();
    QVERIFY(f.window.reversedColorsAction().isChecked());
    QCOMPARE(f.Stored(kReversedKey), std::string("True"));
  }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
