// The WebSocket server that hands readings to reading-aid pages, with real clients over
// the loopback address: what each page receives, and the limits that keep many pages or a
// page that stops reading from holding the server's memory or the others' readings.

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <vector>

#include "platform/qt/reading_server.h"
#include "tests/support/reading_page.h"

using namespace vireon;

class ReadingServerTest : public QObject {
  Q_OBJECT

 private slots:
  void everyConnectedPageReceivesEachReadingAsOneMessage() {
    ReadingServer server;
    const Result<std::uint16_t> port = server.Listen(QHostAddress(QHostAddress::LocalHost), 0);
    QVERIFY2(port.ok(), port.error().c_str());
    std::vector<std::unique_ptr<testing::ReadingPage>> pages;
    for (int i = 0; i < 2; ++i) pages.push_back(std::make_unique<testing::ReadingPage>(port.value()));
    QTRY_COMPARE(server.ClientCount(), 2);

    server.Send(QStringLiteral("HELLO WORLD"));
    server.Send(QString::fromUtf16(u"\u3053\u3093\u306B\u3061\u306F\nLINE"));

    for (const auto& page : pages) {
      QTRY_COMPARE(page->received.size(), 2);
      QCOMPARE(page->received[0], QStringLiteral("HELLO WORLD"));
      QCOMPARE(page->received[1], QString::fromUtf16(u"\u3053\u3093\u306B\u3061\u306F\nLINE"));
    }
  }

  void pageThatLeftIsForgottenAndOthersStillReceive() {
    ReadingServer server;
    const Result<std::uint16_t> port = server.Listen(QHostAddress(QHostAddress::LocalHost), 0);
    QVERIFY(port.ok());
    testing::ReadingPage staying(port.value());
    auto leaving = std::make_unique<testing::ReadingPage>(port.value());
    QTRY_COMPARE(server.ClientCount(), 2);
    leaving->socket.close();
    QTRY_COMPARE(server.ClientCount(), 1);
    server.Send(QStringLiteral("STILL HERE"));
    QTRY_COMPARE(staying.received, QStringList{QStringLiteral("STILL HERE")});
  }

  void latePageGetsTheLastReadingAndBlankReadingsAreNeverSent() {
    ReadingServer server;
    const Result<std::uint16_t> port = server.Listen(QHostAddress(QHostAddress::LocalHost), 0);
    QVERIFY(port.ok());
    testing::ReadingPage early(port.value());
    QTRY_COMPARE(server.ClientCount(), 1);
    server.Send(QStringLiteral("FIRST"));
    server.Send(QStringLiteral("SECOND"));
    server.Send(QString());
    server.Send(QStringLiteral(" \n\t"));
    testing::ReadingPage late(port.value());
    QTRY_COMPARE(late.received, QStringList{QStringLiteral("SECOND")});
    server.Send(QStringLiteral("THIRD"));
    QTRY_COMPARE(late.received, QStringList({QStringLiteral("SECOND"), QStringLiteral("THIRD")}));
    QTRY_COMPARE(early.received, QStringList({QStringLiteral("FIRST"), QStringLiteral("SECOND"), QStringLiteral("THIRD")}));
  }

  void hundredPagesEachReceiveEveryReading() {
    ReadingServer server;
    const Result<std::uint16_t> port = server.Listen(QHostAddress(QHostAddress::LocalHost), 0);
    QVERIFY(port.ok());
    constexpr int kPages = 100;
    std::vector<std::unique_ptr<testing::ReadingPage>> pages;
    for (int i = 0; i < kPages; ++i) pages.push_back(std::make_unique<testing::ReadingPage>(port.value()));
    QTRY_COMPARE_WITH_TIMEOUT(server.ClientCount(), kPages, 20'000);
    QStringList sent;
    for (int i = 0; i < 5; ++i) {
      sent << QStringLiteral("READING %1 ").arg(i).repeated(50);
      server.Send(sent.back());
    }
    for (const auto& page : pages) QTRY_COMPARE(page->received, sent);
  }

  // The stalled page completes its handshake and then reads nothing: the system's buffers
  // fill, and what waits for it piles up in the server until the limit closes it.
  void pageThatNeverReadsIsDisconnectedWhileOthersKeepReceiving() {
    ReadingServerLimits limits;
    limits.mostQueuedBytes = 256 * 1024;
    ReadingServer server(ReadingAccess{}, limits);
    const Result<std::uint16_t> port = server.Listen(QHostAddress(QHostAddress::LocalHost), 0);
    QVERIFY(port.ok());
    std::vector<std::unique_ptr<testing::ReadingPage>> pages;
    for (int i = 0; i < 3; ++i) pages.push_back(std::make_unique<testing::ReadingPage>(port.value()));
    QTcpSocket stalled;
    stalled.setReadBufferSize(1);
    stalled.connectToHost(QHostAddress(QHostAddress::LocalHost), port.value());
    QVERIFY(stalled.waitForConnected(5000));
    stalled.write(testing::WebSocketOpening("127.0.0.1:" + QByteArray::number(port.value()), QByteArray()));
    QTRY_COMPARE(server.ClientCount(), 4);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Reading server: disconnected a page that stopped")));
    const QString reading = QStringLiteral("0123456789ABCDEF").repeated(2048);
    const qint64 messageBytes = reading.size() + 16;
    int sent = 0;
    constexpr int kMostReadings = 4000;
    while (server.ClientCount() == 4 && sent < kMostReadings) {
      server.Send(reading);
      ++sent;
      QVERIFY2(server.QueuedBytes() <= 4 * (limits.mostQueuedBytes + messageBytes),
               qPrintable(QStringLiteral("%1 bytes queued").arg(server.QueuedBytes())));
      for (const auto& page : pages) QTRY_COMPARE(page->received.size(), sent);
    }
    QCOMPARE(server.ClientCount(), 3);
    QVERIFY2(sent < kMostReadings, "the page that never reads was never disconnected");
    server.Send(QStringLiteral("AFTER"));
    for (const auto& page : pages) {
      QTRY_COMPARE(page->received.size(), sent + 1);
      QCOMPARE(page->received.back(), QStringLiteral("AFTER"));
    }
  }

  void pagesBeyondTheLimitAreTurnedAway() {
    ReadingServerLimits limits;
    limits.mostClients = 2;
    ReadingServer server(ReadingAccess{}, limits);
    const Result<std::uint16_t> port = server.Listen(QHostAddress(QHostAddress::LocalHost), 0);
    QVERIFY(port.ok());
    testing::ReadingPage first(port.value());
    testing::ReadingPage second(port.value());
    QTRY_COMPARE(server.ClientCount(), 2);
    QTest::ignoreMessage(QtWarningMsg, "Reading server: turned a page away: 2 pages are connected already");
    testing::ReadingPage third(port.value());
    QTRY_COMPARE(third.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(server.ClientCount(), 2);
    server.Send(QStringLiteral("STILL SERVED"));
    QTRY_COMPARE(second.received, QStringList{QStringLiteral("STILL SERVED")});
  }

  void portInUseIsRefusedWithItsNumber() {
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress(QHostAddress::LocalHost), 0));
    ReadingServer server;
    const Result<std::uint16_t> port = server.Listen(QHostAddress(QHostAddress::LocalHost), holder.serverPort());
    QVERIFY(!port.ok());
    const QString message = QString::fromStdString(port.error());
    QVERIFY2(message.contains(QStringLiteral("127.0.0.1:%1").arg(holder.serverPort())), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("in use"), Qt::CaseInsensitive), qPrintable(message));
    QVERIFY(!server.IsListening());
  }

  void closeLetsPagesGo() {
    ReadingServer server;
    const Result<std::uint16_t> port = server.Listen(QHostAddress(QHostAddress::LocalHost), 0);
    QVERIFY(port.ok());
    testing::ReadingPage page(port.value());
    QTRY_COMPARE(server.ClientCount(), 1);
    server.Close();
    QCOMPARE(server.ClientCount(), 0);
    QTRY_COMPARE(page.socket.state(), QAbstractSocket::UnconnectedState);
    QVERIFY(!server.IsListening());
  }

  void listenAddressFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    QTest::newRow("localhost") << "localhost" << "127.0.0.1";
    QTest::newRow("every address") << "0.0.0.0" << "0.0.0.0";
    QTest::newRow("IPv6 loopback") << "::1" << "::1";
    QTest::newRow("blanks around") << " 192.168.1.20 " << "192.168.1.20";
    QTest::newRow("a name") << "gamepc" << "";
    QTest::newRow("out of range") << "300.1.1.1" << "";
    QTest::newRow("empty") << "" << "";
  }
  void listenAddressFromText() {
    QFETCH(QString, text);
    QFETCH(QString, address);
    const Result<QHostAddress> parsed = ListenAddressFromText(text);
    if (address.isEmpty()) {
      QVERIFY(!parsed.ok());
      QVERIFY2(QString::fromStdString(parsed.error()).contains(QStringLiteral("\"%1\"").arg(text)), parsed.error().c_str());
      return;
    }
    QVERIFY2(parsed.ok(), parsed.error().c_str());
    QCOMPARE(parsed.value().toString(), address);
  }
};

QTEST_GUILESS_MAIN(ReadingServerTest)
#include "reading_server_test.moc"
