#include "tests/support/reading_page.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QUrl>

namespace vireon::testing {

ReadingPage::ReadingPage(std::uint16_t port) {
  QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) { received << text; });
  socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
}

std::uint16_t FreeLoopbackPort() {
  QTcpServer probe;
  probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
  return probe.serverPort();
}

}  // namespace vireon::testing
