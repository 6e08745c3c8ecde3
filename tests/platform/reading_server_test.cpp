// The WebSocket server that hands readings to reading-aid pages, with real clients over
// the loopback address.

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>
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
