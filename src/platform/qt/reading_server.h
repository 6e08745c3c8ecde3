#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "platform/result.h"

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace vireon {

// The port reading-aid pages in a browser connect to unless told otherwise.
inline constexpr std::uint16_t kDefaultReadingPort = 6677;

// Who may connect besides Vireon's own page and loopback pages (see origin_rule.h).
struct ReadingAccess {
  // Origins as OriginFromText gives them, "null" included.
  QStringList allowedOrigins;
  // How the user lists an origin in the program that serves, with %1 for the origin; ends
  // the line logged when a page is refused ("to let it in, start with ...").
  QString howToAllow = QStringLiteral("start with --allow-origin %1");
};

// How much the server lets clients hold; the defaults suit a player with a few pages open.
struct ReadingServerLimits {
  // A page with more than this waiting for it is disconnected before the next reading.
  qint64 mostQueuedBytes = 1 << 20;
  int mostClients = 256;
  // Connections whose request is being read or answered, the page included.
  int mostOpenRequests = 64;
  qsizetype mostRequestHeadBytes = 16 * 1024;
  // From the connection to the end of the answer, for requests other than WebSocket openings.
  int requestDeadlineMs = 10'000;
};

// Serves readings to reading-aid pages on one port: a plain HTTP GET of "/" gets Vireon's
// own reading page, and a WebSocket opening whose Origin passes JudgeOrigin gets each
// reading as one text message, the plain text and nothing else. A page that connects gets
// the last reading sent, so it is not blank until the next one. What clients send is
// ignored. Runs on the thread's event loop.
//
// Memory stays bounded whatever the clients do: requests are read up to a limit and a
// deadline, the number of pages is limited, and a page that stops taking its readings is
// disconnected once too much waits for it, so the others keep receiving theirs.
class ReadingServer : public QObject {
  Q_OBJECT

 public:
  explicit ReadingServer(ReadingAccess access = {}, ReadingServerLimits limits = {}, QObject* parent = nullptr);
  ~ReadingServer() override;

  // Starts listening, closing any earlier listener first, and gives the port listened
  // on (port 0 lets the system choose one). Fails with a message naming the address, the
  // port and the reason, such as a port that another program holds; the server is then
  // closed.
  Result<std::uint16_t> Listen(const QHostAddress& address, std::uint16_t port);
  // Disconnects every client and stops listening. The last reading is kept.
  void Close();
  bool IsListening() const;
  std::uint16_t Port() const;
  int ClientCount() const { return static_cast<int>(clients_.size()); }

  // Sends `text` to every connected client and keeps it for those who connect later. A
  // reading with nothing but blanks is not sent: it would only add an empty entry.
  void Send(const QString& text);

  // What waits in this process to be sent, summed over the clients.
  qint64 QueuedBytes() const;

 signals:
  void ClientCountChanged(int count);

 private:
  void AcceptConnections();
  void Inspect(QTcpSocket* socket);
  void LogRefusal(const QString& origin) const;
  // The answer to a request that is not a WebSocket opening; the connection closes after it.
  enum class BodyPart { Sent, Omitted };  // Omitted answers HEAD: the length, not the bytes
  struct Reply {
    QByteArray status;
    QByteArray type = "text/plain";
    QByteArray body;
    BodyPart part = BodyPart::Sent;
  };
  static Reply PlainReply(const QByteArray& status, const QByteArray& body = QByteArray());
  void Answer(QTcpSocket* socket, const Reply& reply);
  void HandOver(QTcpSocket* socket);
  void AcceptClients();
  void Forget(QWebSocket* client);
  void Drop(QWebSocket* client);

  ReadingAccess access_;
  ReadingServerLimits limits_;
  QTcpServer* listener_;
  QWebSocketServer* webSockets_;
  QList<QTcpSocket*> requests_;  // connections not yet handed to webSockets_, answered or not
  QList<QWebSocket*> clients_;
  QString lastReading_;
};

// The address an option or a setting names, "localhost" included. Fails with a message
// naming the text when it is no address.
Result<QHostAddress> ListenAddressFromText(const QString& text);

}  // namespace vireon
