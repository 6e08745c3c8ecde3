#include "tests/support/reading_page.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

namespace vireon::testing {

ReadingPage::ReadingPage(std::uint16_t port, const QString& origin) : socket(origin) {
  QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) { received << text; });
  socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
}

QByteArray ExchangeRaw(std::uint16_t port, const QByteArray& request, Until until) {
  constexpr int kPatienceMs = 5000;
  QTcpSocket socket;
  QByteArray answer;
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
  socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
  if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, kPatienceMs)) return answer;
  socket.write(request);
  // A server that never answers shows as what arrived so far; the caller's checks say so.
  static_cast<void>(QTest::qWaitFor(
      [&] {
        if (socket.state() == QAbstractSocket::UnconnectedState) return true;
        return until == Until::HeadArrived && answer.contains("\r\n\r\n");
      },
      kPatienceMs));
  return answer + socket.readAll();
}

// The key is the example of the WebSocket protocol's description (RFC 6455, section 1.3),
// which also gives the server's answer to it.
QByteArray WebSocketOpening(const QByteArray& host, const QByteArray& origin) {
  QByteArray request = "GET / HTTP/1.1\r\nHost: " + host +
                       "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
  if (!origin.isEmpty()) request += "Origin: " + origin + "\r\n";
  return request + "\r\n";
}

std::uint16_t FreeLoopbackPort() {
  QTcpServer probe;
  probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
  return probe.serverPort();
}

}  // namespace vireon::testing
