// "Copy &Readings", "&Join Lines", "&Send Readings" and "Open Reading &Page": what each
// reading gives the text box, the clipboard and reading-aid pages, and the check marks kept
// in the settings file.

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include "platform/qt/reading_server.h"
#include "tests/support/reading_page.h"
#include "tests/workbench/window/scene_fixture.h"

using namespace vireon;
using namespace vireon::testing;

namespace {

constexpr auto kUntouched = "left here by another program";

// A window with a font and the two-line scene, the clipboard holding other text.
void PrepareScene(WindowFixture& f) {
  LoadScreenshot(f, TwoLineScene(256, 384, 10, 10));
  f.window.readingService().UseClassicFont(MakeNftrFont(BlockLetters()));
  QGuiApplication::clipboard()->setText(QString::fromLatin1(kUntouched));
}

QString Clipboard() { return QGuiApplication::clipboard()->text(); }

}  // namespace

class ReadingAidsTest : public QObject {
  Q_OBJECT

 private slots:
  void eachReadingGoesWhereTheChecksSay_data() {
    QTest::addColumn<bool>("copy");
    QTest::addColumn<bool>("join");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("copied");
    QTest::newRow("neither") << false << false << "HELLO\r\nWORLD\r\n" << kUntouched;
    QTest::newRow("copy") << true << false << "HELLO\r\nWORLD\r\n" << "HELLO\nWORLD";
    QTest::newRow("join") << false << true << "HELLO WORLD" << kUntouched;
    QTest::newRow("copy joined") << true << true << "HELLO WORLD" << "HELLO WORLD";
  }
  void eachReadingGoesWhereTheChecksSay() {
    QFETCH(bool, copy);
    QFETCH(bool, join);
    QFETCH(QString, shown);
    QFETCH(QString, copied);
    WindowFixture f;
    PrepareScene(f);
    if (copy) f.window.copyReadingsAction().trigger();
    if (join) f.window.joinLinesAction().trigger();
    QCOMPARE(f.window.copyReadingsAction().isChecked(), copy);
    QCOMPARE(f.window.joinLinesAction().isChecked(), join);

    DragOnArea(f, {9, 5}, {120, 30});
    QCOMPARE(TextBox(f), shown);
    QCOMPARE(Clipboard(), copied);

    // A settings change reads again, and that reading is copied the moment it is made.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(kUntouched));
    f.window.thicknessAction(2).trigger();
    QCOMPARE(TextBox(f), shown);
    QCOMPARE(Clipboard(), copied);
  }

  void capturedOrRepeatedReadingsAreJoinedToo() {
    WindowFixture f;
    PrepareScene(f);
    f.window.joinLinesAction().trigger();
    f.window.copyReadingsAction().trigger();
    f.window.selection().SetAnchor(9, 5);
    f.window.RunRecognition(120, 30);
    QCOMPARE(TextBox(f), QStringLiteral("HELLO WORLD"));
    QCOMPARE(Clipboard(), QStringLiteral("HELLO WORLD"));
  }

  void noReadingWithoutAFontCopiesNothing() {
    WindowFixture f;
    LoadScreenshot(f, TwoLineScene(256, 384, 10, 10));
    QGuiApplication::clipboard()->setText(QString::fromLatin1(kUntouched));
    f.window.copyReadingsAction().trigger();
    f.window.joinLinesAction().trigger();
    f.window.textBox().SetText(u"EARLIER\r\nTEXT\r\n");
    DragOnArea(f, {9, 5}, {120, 30});
    QCOMPARE(Clipboard(), QString::fromLatin1(kUntouched));
    QCOMPARE(TextBox(f), QStringLiteral("EARLIER\r\nTEXT\r\n"));
  }

  // The search's trials are not readings the user asked for: none of them reaches the
  // clipboard, and a search that ends with nothing (High Accuracy wants more characters
  // than this rectangle holds, and lower accuracies are declined) leaves it untouched.
  void autoOptimizeCopiesOnlyTheTextItEndsWith() {
    WindowFixture f;
    PrepareScene(f);
    DragOnArea(f, {9, 5}, {120, 30});
    f.window.copyReadingsAction().trigger();
    f.window.joinLinesAction().trigger();
    QSignalSpy changes(QGuiApplication::clipboard(), &QClipboard::dataChanged);

    f.window.autoOptimizeAction(Accuracy::High).trigger();

    QCOMPARE(TextBox(f), QString());
    QCOMPARE(changes.count(), 0);
    QCOMPARE(Clipboard(), QString::fromLatin1(kUntouched));
  }

  void sentReadingsReachConnectedPages() {
    WindowFixture f;
    PrepareScene(f);
    const std::uint16_t port = FreeLoopbackPort();
    f.settings.WriteIni("Reading", "Port", std::to_string(port));
    f.window.sendReadingsAction().trigger();
    QVERIFY(f.window.sendReadingsAction().isChecked());
    QVERIFY(f.dialogs.messages.empty());
    QCOMPARE(f.settings.ReadIni("Reading", "SendReadings"), std::string("True"));
    ReadingPage page(port);
    QTRY_COMPARE(f.window.readingServer()->ClientCount(), 1);

    DragOnArea(f, {9, 5}, {120, 30});
    f.window.joinLinesAction().trigger();
    f.window.thicknessAction(2).trigger();

    QTRY_COMPARE(page.received, QStringList({"HELLO\nWORLD", "HELLO WORLD"}));
    f.window.sendReadingsAction().trigger();
    QVERIFY(f.window.readingServer() == nullptr);
    QTRY_COMPARE(page.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(f.settings.ReadIni("Reading", "SendReadings"), std::string("False"));
  }

  void openReadingPageStartsSendingAndOpensThePage() {
    WindowFixture f;
    const std::uint16_t port = FreeLoopbackPort();
    f.settings.WriteIni("Reading", "Port", std::to_string(port));
    f.window.openReadingPageAction().trigger();
    QVERIFY(f.dialogs.messages.empty());
    QVERIFY(f.window.sendReadingsAction().isChecked());
    QCOMPARE(f.settings.ReadIni("Reading", "SendReadings"), std::string("True"));
    const QUrl page(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    QCOMPARE(f.dialogs.browsedPages, std::vector<QUrl>{page});
    QVERIFY(ExchangeRaw(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").startsWith("HTTP/1.1 200 OK\r\n"));

    // Already sending: the page opens again on the same server.
    const ReadingServer* server = f.window.readingServer();
    f.window.openReadingPageAction().trigger();
    QCOMPARE(f.dialogs.browsedPages, std::vector<QUrl>({page, page}));
    QCOMPARE(f.window.readingServer(), server);
  }

  void pageWithoutABrowserIsReportedWithItsAddress() {
    WindowFixture f;
    const std::uint16_t port = FreeLoopbackPort();
    f.settings.WriteIni("Reading", "Port", std::to_string(port));
    f.dialogs.browserStarts = false;
    f.window.openReadingPageAction().trigger();
    QVERIFY(f.window.sendReadingsAction().isChecked());
    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    QVERIFY2(f.dialogs.messages[0].text.contains(address), qPrintable(f.dialogs.messages[0].text));
  }

  void listedOriginsAreLetIn() {
    WindowFixture f;
    const std::uint16_t port = FreeLoopbackPort();
    f.settings.WriteIni("Reading", "Port", std::to_string(port));
    f.settings.WriteIni("Reading", "AllowedOrigins", "https://reader.example, null");
    f.window.sendReadingsAction().trigger();
    QVERIFY(f.dialogs.messages.empty());
    ReadingPage listed(port, QStringLiteral("https://reader.example"));
    QTRY_COMPARE(f.window.readingServer()->ClientCount(), 1);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("\"https://other.example\".*to let it in, add https://other.example "
                                                           "to AllowedOrigins in section \\[Reading\\] of Vireon.ini$")));
    ReadingPage other(port, QStringLiteral("https://other.example"));
    QTRY_COMPARE(other.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(f.window.readingServer()->ClientCount(), 1);
  }

  void sendingStartsAgainAtStartAndWritesTheDefaultPort() {
    WindowFixture f;
    f.window.sendReadingsAction().trigger();
    if (!f.dialogs.messages.empty()) QSKIP("the default port is taken on this machine");
    QCOMPARE(f.settings.ReadIni("Reading", "Port"), std::string("6677"));
    f.window.sendReadingsAction().trigger();

    WindowFixture restarted;
    const std::uint16_t port = FreeLoopbackPort();
    restarted.settings.WriteIni("Reading", "Port", std::to_string(port));
    restarted.settings.WriteIni("Reading", "SendReadings", "True");
    restarted.window.restoreSettings();
    QVERIFY(restarted.window.sendReadingsAction().isChecked());
    QVERIFY(restarted.window.readingServer() != nullptr);
    QCOMPARE(restarted.window.readingServer()->Port(), port);
  }

  void unusableSettingIsReportedAndLeavesTheItemUnchecked_data() {
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("reported");
    QTest::newRow("port taken by another program") << true << "Port" << "" << "in use";
    QTest::newRow("port that is no number") << false << "Port" << "web" << "\"web\"";
    QTest::newRow("beyond the last port") << false << "Port" << "70000" << "\"70000\"";
    QTest::newRow("an allowed origin that is none") << false << "AllowedOrigins" << "null, web.example/page"
                                                    << "\"web.example/page\"";
  }
  void unusableSettingIsReportedAndLeavesTheItemUnchecked() {
    QFETCH(bool, taken);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, reported);
    WindowFixture f;
    QTcpServer holder;
    if (taken) {
      QVERIFY(holder.listen(QHostAddress(QHostAddress::LocalHost), 0));
      stored = QString::number(holder.serverPort());
    }
    if (key != QLatin1String("Port")) f.settings.WriteIni("Reading", "Port", std::to_string(FreeLoopbackPort()));
    f.settings.WriteIni("Reading", key.toStdString(), stored.toStdString());
    f.window.sendReadingsAction().trigger();
    QVERIFY(!f.window.sendReadingsAction().isChecked());
    QVERIFY(f.window.readingServer() == nullptr);
    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(f.dialogs.messages[0].icon, MessageIcon::Error);
    const QString& message = f.dialogs.messages[0].text;
    QVERIFY2(message.contains(reported, Qt::CaseInsensitive), qPrintable(message));
    QVERIFY2(message.contains(key == QLatin1String("Port") ? stored : key), qPrintable(message));
    QCOMPARE(f.settings.ReadIni("Reading", "SendReadings"), std::string());
  }

  void checksAreWrittenAndRestored_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("key");
    QTest::newRow("copy") << "copyReadings" << "CopyReadings";
    QTest::newRow("join") << "joinLines" << "JoinLines";
  }
  void checksAreWrittenAndRestored() {
    QFETCH(QString, item);
    QFETCH(QString, key);
    const std::string keyText = key.toStdString();
    WindowFixture f;
    auto* action = f.window.findChild<QAction*>(item);
    QVERIFY(action != nullptr);
    action->trigger();
    QCOMPARE(f.settings.ReadIni("Reading", keyText), std::string("True"));
    // The General section stays as the classic engine writes it.
    QCOMPARE(f.Stored(keyText), std::string());

    WindowFixture restored;
    restored.settings.WriteIni("Reading", keyText, "True");
    restored.window.restoreSettings();
    QVERIFY(restored.window.findChild<QAction*>(item)->isChecked());

    action->trigger();
    QCOMPARE(f.settings.ReadIni("Reading", keyText), std::string("False"));
  }

  void unknownStoredTextLeavesTheCheckAlone() {
    WindowFixture f;
    f.settings.WriteIni("Reading", "CopyReadings", "yes");
    f.window.restoreSettings();
    QVERIFY(!f.window.copyReadingsAction().isChecked());
  }
};

QTEST_MAIN(ReadingAidsTest)
#include "reading_aids_test.moc"
