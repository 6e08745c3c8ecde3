#pragma once

#include <QStringList>
#include <QWebSocket>

#include <cstdint>

namespace vireon::testing {

// A reading-aid page as a browser runs one: connects to the readings served on the
// loopback address at `port` and keeps every text message it is sent, in order. Needs a
// running event loop (QTRY_ and qWait in the tests) to connect and receive.
struct ReadingPage {
  QWebSocket socket;
  QStringList received;

  explicit ReadingPage(std::uint16_t port);
};

// A port on the loopback address that nothing listens on at the moment of the call.
std::uint16_t FreeLoopbackPort();

}  // namespace vireon::testing
