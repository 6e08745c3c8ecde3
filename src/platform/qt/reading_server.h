#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

#include "platform/result.h"

class QWebSocket;
class QWebSocketServer;

namespace vireon {

// The port reading-aid pages in a browser connect to unless told otherwise.
inline constexpr std::uint16_t kDefaultReadingPort = 6677;

// Serves readings to reading-aid pages: a WebSocket server that sends each reading to
// every connected client as one text message, the plain text and nothing else. Clients
// may connect and leave at any time; what they send is ignored. Runs on the thread's
// event loop.
class ReadingServer : public QObject {
  Q_OBJECT

 public:
  explicit ReadingServer(QObject* parent = nullptr);
  ~ReadingServer() override;

  // Starts listening, closing any earlier listener first, and gives the port listened
  // on (port 0 lets the system choose one). Fails with a message naming the address, the
  // port and the reason, such as a port that another program holds; the server is then
  // closed.
  Result<std::uint16_t> Listen(const QHostAddress& address, std::uint16_t port);
  // Disconnects every client and stops listening.
  void Close();
  bool IsListening() const;
  std::uint16_t Port() const;
  int ClientCount() const { return static_cast<int>(clients_.size()); }

  // Sends `text` to every connected client.
  void Send(const QString& text);

 signals:
  void ClientCountChanged(int count);

 private:
  void AcceptClients();
  void Forget(QWebSocket* client);

  QWebSocketServer* server_;
  QList<QWebSocket*> clients_;
};

// The address an option or a setting names, "localhost" included. Fails with a message
// naming the text when it is no address.
Result<QHostAddress> ListenAddressFromText(const QString& text);

}  // namespace vireon
