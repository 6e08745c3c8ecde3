// Who the reading server lets in and what it answers over plain HTTP, with real clients over
// the loopback address: WebSocket pages sending an Origin, and bare connections writing the
// requests a browser would.

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "platform/qt/reading_server.h"
#include "tests/support/reading_page.h"

using namespace vireon;
using testing::ExchangeRaw;
using testing::ReadingPage;
using testing::Until;
using testing::WebSocketOpening;

namespace {

enum class Expected { Connected, Refused };
enum class Body { Page, Other, None };

std::uint16_t StartOn(ReadingServer& server) {
  const Result<std::uint16_t> port = server.Listen(QHostAddress(QHostAddress::LocalHost), 0);
  return port ? port.value() : 0;
}

QByteArray BodyOf(const QByteArray& answer) {
  const qsizetype end = answer.indexOf("\r\n\r\n");
  return end < 0 ? QByteArray() : answer.mid(end + 4);
}

QByteArray HeadOf(const QByteArray& answer) {
  const qsizetype end = answer.indexOf("\r\n\r\n");
  return end < 0 ? answer : answer.left(end);
}

}  // namespace

Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(Body)

class ReadingServerAccessTest : public QObject {
  Q_OBJECT

 private slots:
  void pagesAreLetInByOrigin_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("howToAllow");
    QTest::addColumn<Expected>("expected");
    QTest::addColumn<QString>("logged");
    const QString option = ReadingAccess().howToAllow;
    const QString setting = QStringLiteral("add %1 to AllowedOrigins in section [Reading] of Vireon.ini");
    QTest::newRow("no Origin: a program") << "" << QStringList() << option << Expected::Connected << "";
    QTest::newRow("loopback page") << "http://localhost:8000" << QStringList() << option << Expected::Connected << "";
    QTest::newRow("foreign site") << "https://example.org" << QStringList() << option << Expected::Refused
                                  << "origin \"https://example.org\".*let it in, start with --allow-origin https://example.org$";
    QTest::newRow("foreign site, the window's setting")
        << "https://example.org" << QStringList() << setting << Expected::Refused
        << "let it in, add https://example.org to AllowedOrigins in section \\[Reading\\] of Vireon.ini$";
    QTest::newRow("foreign site listed") << "https://example.org" << QStringList{"https://example.org"} << option
                                         << Expected::Connected << "";
    QTest::newRow("null") << "null" << QStringList() << option << Expected::Refused
                          << "origin \"null\".*start with --allow-origin null$";
    QTest::newRow("null listed") << "null" << QStringList{"null"} << option << Expected::Connected << "";
    QTest::newRow("malformed, with a terminal escape") << "http://\x1b[2J" << QStringList() << option
                                                       << Expected::Refused << "whose origin \"http://\\?\\[2J\" is malformed$";
  }
  void pagesAreLetInByOrigin() {
    QFETCH(QString, origin);
    QFETCH(QStringList, listed);
    QFETCH(QString, howToAllow);
    QFETCH(Expected, expected);
    QFETCH(QString, logged);
    ReadingServer server(ReadingAccess{listed, howToAllow});
    const std::uint16_t port = StartOn(server);
    QVERIFY(port != 0);
    server.Send(QStringLiteral("ON SCREEN"));
    if (expected == Expected::Refused) {
      QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Reading server: refused .*") + logged));
    }
    ReadingPage page(port, origin);
    QSignalSpy connected(&page.socket, &QWebSocket::connected);
    if (expected == Expected::Connected) {
      QTRY_COMPARE(page.received, QStringList{QStringLiteral("ON SCREEN")});
      QCOMPARE(server.ClientCount(), 1);
      return;
    }
    QTRY_COMPARE(page.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(connected.count(), 0);
    QCOMPARE(server.ClientCount(), 0);
    QVERIFY(page.received.isEmpty());
  }

  // Vireon's own page reached through the computer's network address, as a tablet does;
  // the Host header stands in for that address. A site that points its own name at this
  // computer looks the same except for the name, and stays out.
  void ownPageIsLetInByAddressNotByName() {
    ReadingServer server;
    const std::uint16_t port = StartOn(server);
    QVERIFY(port != 0);
    const QByteArray own = "192.168.1.20:" + QByteArray::number(port);
    const QByteArray accepted = ExchangeRaw(port, WebSocketOpening(own, "http://" + own), Until::HeadArrived);
    QVERIFY2(accepted.startsWith("HTTP/1.1 101 Switching Protocols\r\n"), accepted.constData());
    QVERIFY(accepted.contains("\r\nSec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"));

    const QByteArray named = "rebound.example:" + QByteArray::number(port);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused a page from origin \"http://rebound")));
    const QByteArray answer = ExchangeRaw(port, WebSocketOpening(named, "http://" + named));
    QVERIFY2(answer.startsWith("HTTP/1.1 403 Forbidden\r\n"), answer.constData());
  }

  void plainRequestsAreAnswered_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<Body>("body");
    QTest::newRow("the page") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") << QByteArray("200 OK")
                              << Body::Page;
    QTest::newRow("the page with a query") << QByteArray("GET /?size=32 HTTP/1.1\r\nHost: x\r\n\r\n")
                                           << QByteArray("200 OK") << Body::Page;
    QTest::newRow("the page's head only") << QByteArray("HEAD / HTTP/1.1\r\nHost: x\r\n\r\n") << QByteArray("200 OK")
                                          << Body::None;
    QTest::newRow("another path") << QByteArray("GET /favicon.ico HTTP/1.1\r\nHost: x\r\n\r\n")
                                  << QByteArray("404 Not Found") << Body::Other;
    QTest::newRow("a form sent") << QByteArray("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n")
                                 << QByteArray("405 Method Not Allowed") << Body::None;
    QTest::newRow("no HTTP at all") << QByteArray("HELLO\r\n\r\n") << QByteArray("400 Bad Request") << Body::None;
    QTest::newRow("two origins") << QByteArray("GET / HTTP/1.1\r\nUpgrade: websocket\r\nOrigin: http://localhost\r\n"
                                               "Origin: https://example.org\r\n\r\n")
                                 << QByteArray("400 Bad Request") << Body::None;
  }
  void plainRequestsAreAnswered() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, status);
    QFETCH(Body, body);
    ReadingServer server;
    const std::uint16_t port = StartOn(server);
    QVERIFY(port != 0);
    const QByteArray answer = ExchangeRaw(port, request);
    QVERIFY2(answer.startsWith("HTTP/1.1 " + status + "\r\n"), answer.left(200).constData());
    QVERIFY(HeadOf(answer).contains("\r\nConnection: close"));
    QFile resource(QStringLiteral(":/vireon/reading_page.html"));
    QVERIFY(resource.open(QIODevice::ReadOnly));
    const QByteArray page = resource.readAll();
    QVERIFY(page.contains("<title>Vireon readings</title>"));
    if (body == Body::Page) {
      QCOMPARE(BodyOf(answer), page);
      QVERIFY(HeadOf(answer).contains("\r\nContent-Type: text/html; charset=utf-8"));
      QVERIFY(HeadOf(answer).contains("\r\nContent-Security-Policy: default-src 'none';"));
    } else if (body == Body::None) {
      QVERIFY(BodyOf(answer).isEmpty());
    }
    if (request.startsWith("HEAD")) {
      QVERIFY(HeadOf(answer).contains("\r\nContent-Length: " + QByteArray::number(page.size())));
    }
  }

  void requestsThatNeverEndAreCutOff() {
    ReadingServerLimits limits;
    limits.mostRequestHeadBytes = 1024;
    limits.requestDeadlineMs = 300;
    limits.mostOpenRequests = 2;
    ReadingServer server(ReadingAccess{}, limits);
    const std::uint16_t port = StartOn(server);
    QVERIFY(port != 0);

    const QByteArray endless = "GET / HTTP/1.1\r\nX-Padding: " + QByteArray(2000, 'a');
    QVERIFY(ExchangeRaw(port, endless).startsWith("HTTP/1.1 431 "));

    // Two requests that stop halfway hold every place; a third is closed unanswered, and
    // once the deadline has passed for the first two, a whole request is answered again.
    QTcpSocket first;
    QTcpSocket second;
    for (QTcpSocket* half : {&first, &second}) {
      half->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
      QVERIFY(half->waitForConnected(5000));
      half->write("GET / HTTP/1.1\r\nHost: x\r\n");
    }
    QTest::qWait(50);
    QVERIFY(ExchangeRaw(port, "GET / HTTP/1.1\r\n\r\n").isEmpty());
    QTRY_COMPARE(first.state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(second.state(), QAbstractSocket::UnconnectedState);
    QVERIFY(ExchangeRaw(port, "GET / HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 200 OK\r\n"));
  }
};

QTEST_GUILESS_MAIN(ReadingServerAccessTest)
#include "reading_server_access_test.moc"
