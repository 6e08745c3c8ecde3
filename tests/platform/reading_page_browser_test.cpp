// Vireon's reading page in a real browser: headless Chromium loads it from the reading
// server and the test reads the page's document while readings arrive, as a player's
// dictionary extension would see it.

#include <QJsonArray>
#include <QTest>

#include "platform/qt/reading_server.h"
#include "tests/support/headless_browser.h"

using namespace vireon;
using testing::HeadlessBrowser;

namespace {

const QString kEntryTexts =
    QStringLiteral("Array.from(document.querySelectorAll('#entries .text'), (node) => node.textContent)");
const QString kShownCount =
    QStringLiteral("Array.from(document.querySelectorAll('#entries .entry')).filter((node) => !node.hidden).length");
const QString kState = QStringLiteral("document.getElementById('state').dataset.state");
const QString kCount = QStringLiteral("document.getElementById('count').textContent");
// Markup in a reading made no elements: the entries hold only what the page builds.
const QString kForeignElements =
    QStringLiteral("document.querySelectorAll('#entries script, #entries b, #entries img').length");
const QString kNewestInView = QStringLiteral(
    "(() => { const box = document.querySelector('#entries .entry:last-child').getBoundingClientRect();"
    " return box.bottom <= window.innerHeight + 1 && box.bottom > 0; })()");

QJsonArray TextsOf(const QStringList& texts) {
  QJsonArray array;
  for (const QString& text : texts) array.append(text);
  return array;
}

}  // namespace

class ReadingPageBrowserTest : public QObject {
  Q_OBJECT

 private slots:
  void pageShowsReadingsAsTextAndReconnects() {
    auto server = std::make_unique<ReadingServer>();
    const Result<std::uint16_t> port = server->Listen(QHostAddress(QHostAddress::LocalHost), 0);
    QVERIFY2(port.ok(), port.error().c_str());
    HeadlessBrowser browser;
    const QString problem = browser.Open(QStringLiteral("http://127.0.0.1:%1/").arg(port.value()));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(browser.WaitFor(kState, QStringLiteral("connected")), QJsonValue(QStringLiteral("connected")));
    QTRY_COMPARE(server->ClientCount(), 1);

    const QString longReading = QStringLiteral("The long road north winds past the old mill.\n").repeated(200);
    const QStringList readings = {
        QStringLiteral("Welcome, Hero!\nHP:42/50"),
        QString::fromUtf16(u"\u3088\u3046\u3053\u305D\u3001\u52C7\u8005\u3055\u307E\uFF01"),
        QStringLiteral("<script>document.title='owned'</script> & <b>bold</b> &amp;"),
        longReading,
        QString(),
        QStringLiteral("   "),
        QStringLiteral("Gold: 1280G"),
    };
    for (const QString& reading : readings) {
      server->Send(reading);
      QTest::qWait(20);
    }
    QStringList shown = readings;
    shown.removeAll(QString());
    shown.removeAll(QStringLiteral("   "));
    QCOMPARE(browser.WaitFor(kEntryTexts, TextsOf(shown)), QJsonValue(TextsOf(shown)));
    QCOMPARE(browser.Evaluate(kForeignElements), QJsonValue(0));
    QCOMPARE(browser.Evaluate(QStringLiteral("document.title")), QJsonValue(QStringLiteral("Vireon readings")));
    QCOMPARE(browser.Evaluate(kCount), QJsonValue(QStringLiteral("5 readings")));
    QCOMPARE(browser.Evaluate(kNewestInView), QJsonValue(true));

    // Hiding all but the last two entries keeps them in the history.
    browser.Evaluate(QStringLiteral(
        "(() => { const keep = document.getElementById('keep'); keep.value = '2';"
        " keep.dispatchEvent(new Event('input')); })()"));
    QCOMPARE(browser.Evaluate(kShownCount), QJsonValue(2));
    QCOMPARE(browser.Evaluate(kCount), QJsonValue(QStringLiteral("5 readings (2 shown)")));

    // Vireon restarting on the same port: the page notices, tries again by itself and goes
    // on adding to the same history.
    server.reset();
    QCOMPARE(browser.WaitFor(kState, QStringLiteral("reconnecting")), QJsonValue(QStringLiteral("reconnecting")));
    server = std::make_unique<ReadingServer>();
    QVERIFY(server->Listen(QHostAddress(QHostAddress::LocalHost), port.value()).ok());
    QCOMPARE(browser.WaitFor(kState, QStringLiteral("connected")), QJsonValue(QStringLiteral("connected")));
    QTRY_COMPARE(server->ClientCount(), 1);
    server->Send(QStringLiteral("Back again"));
    shown << QStringLiteral("Back again");
    QCOMPARE(browser.WaitFor(kEntryTexts, TextsOf(shown)), QJsonValue(TextsOf(shown)));
    QCOMPARE(browser.Evaluate(kNewestInView), QJsonValue(true));

    // A break in the connection while Vireon runs on: the server greets the page again with
    // the reading it already shows, which does not become a second entry.
    server->Close();
    QCOMPARE(browser.WaitFor(kState, QStringLiteral("reconnecting")), QJsonValue(QStringLiteral("reconnecting")));
    QVERIFY(server->Listen(QHostAddress(QHostAddress::LocalHost), port.value()).ok());
    QCOMPARE(browser.WaitFor(kState, QStringLiteral("connected")), QJsonValue(QStringLiteral("connected")));
    server->Send(QStringLiteral("Next line"));
    shown << QStringLiteral("Next line");
    QCOMPARE(browser.WaitFor(kEntryTexts, TextsOf(shown)), QJsonValue(TextsOf(shown)));
  }
};

QTEST_GUILESS_MAIN(ReadingPageBrowserTest)
#include "reading_page_browser_test.moc"
