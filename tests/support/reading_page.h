#pragma once

#include <QByteArray>
#include <QStringList>
#include <QWebSocket>

#include <cstdint>

namespace vireon::testing {

// A reading-aid page as a browser runs one: connects to the readings served on the
// loopback address at `port` and keeps every text message it is sent, in order. `origin`
// is the Origin its browser would send; none when empty, as programs other than browsers
// connect. Needs a running event loop (QTRY_ and qWait in the tests) to connect and receive.
struct ReadingPage {
  QWebSocket socket;
  QStringList received;

  explicit ReadingPage(std::uint16_t port, const QString& origin = QString());
};

// How long ExchangeRaw listens: a page request ends with the server closing the connection,
// an accepted WebSocket opening stays open once its answer's head has arrived.
enum class Until { Closed, HeadArrived };

// Sends `request` over a bare TCP connection to the loopback address at `port` and gives
// what came back, until `until` or five seconds passed.
QByteArray ExchangeRaw(std::uint16_t port, const QByteArray& request, Until until = Until::Closed);

// A WebSocket opening as a browser sends it, naming `host` (with its port) and, unless
// empty, `origin`.
QByteArray WebSocketOpening(const QByteArray& host, const QByteArray& origin);

// A port on the loopback address that nothing listens on at the moment of the call.
std::uint16_t FreeLoopbackPort();

}  // namespace vireon::testing
