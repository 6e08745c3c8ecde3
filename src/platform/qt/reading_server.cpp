#include "platform/qt/reading_server.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtDebug>

#include <optional>

#include "platform/qt/origin_rule.h"
#include "platform/qt/request_head.h"

namespace vireon {
namespace {

// Offered to clients in the handshake; pages do not look at it.
constexpr const char* kServerName = "Vireon readings";

constexpr const char* kPageResource = ":/vireon/reading_page.html";

// Pages send nothing the server uses; a client that sends big frames is cut off rather
// than buffered.
constexpr quint64 kMostIncomingMessageBytes = 4096;

// The page runs only its own inline script, named by its hash, and talks only to the server
// it came from: a reading that somehow reached the document as markup could run no script
// nor send the readings anywhere else.
QByteArray HeadersFor(const QByteArray& page) {
  const qsizetype scriptStart = page.indexOf("<script>") + qsizetype(sizeof("<script>") - 1);
  const qsizetype scriptEnd = page.indexOf("</script>", scriptStart);
  const QByteArray script = page.mid(scriptStart, scriptEnd - scriptStart);
  const QByteArray hash = QCryptographicHash::hash(script, QCryptographicHash::Sha256).toBase64();
  return "Content-Security-Policy: default-src 'none'; script-src 'sha256-" + hash +
         "'; style-src 'unsafe-inline'; connect-src 'self'; img-src data:; base-uri 'none'; form-action 'none'; "
         "frame-ancestors 'none'\r\n"
         "X-Content-Type-Options: nosniff\r\n"
         "Referrer-Policy: no-referrer\r\n"
         "Cache-Control: no-store\r\n";
}

std::string Describe(const QHostAddress& address, std::uint16_t port) {
  const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(address.toString())
                                                                            : address.toString();
  return QStringLiteral("%1:%2").arg(host).arg(port).toStdString();
}

const QByteArray& Page() {
  static const QByteArray page = [] {
    QFile file(QString::fromLatin1(kPageResource));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  return page;
}

const QByteArray& PageHeaders() {
  static const QByteArray headers = HeadersFor(Page());
  return headers;
}

void Log(const QString& line) { qWarning().noquote() << line; }

// The header as sent may hold control characters meant for the terminal that shows the log.
QString Printable(const QString& text) {
  QString shown = text;
  for (QChar& character : shown) {
    if (!character.isPrint()) character = QLatin1Char('?');
  }
  return shown;
}

std::optional<QString> OriginOf(const RequestHead& head) {
  const std::optional<QByteArray> origin = head.Field("origin");
  if (!origin) return std::nullopt;
  return QString::fromLatin1(*origin);
}

}  // namespace

ReadingServer::ReadingServer(ReadingAccess access, ReadingServerLimits limits, QObject* parent)
    : QObject(parent),
      access_(std::move(access)),
      limits_(limits),
      listener_(new QTcpServer(this)),
      webSockets_(new QWebSocketServer(QString::fromLatin1(kServerName), QWebSocketServer::NonSecureMode, this)) {
  connect(listener_, &QTcpServer::newConnection, this, &ReadingServer::AcceptConnections);
  connect(webSockets_, &QWebSocketServer::newConnection, this, &ReadingServer::AcceptClients);
}

ReadingServer::~ReadingServer() { Close(); }

Result<std::uint16_t> ReadingServer::Listen(const QHostAddress& address, std::uint16_t port) {
  Close();
  if (!listener_->listen(address, port)) {
    const std::string reason = listener_->errorString().toStdString();
    listener_->close();
    return Result<std::uint16_t>::Failure("Readings cannot be served on " + Describe(address, port) + ": " + reason +
                                          ". Choose another port, or end the program that uses this one.");
  }
  return listener_->serverPort();
}

void ReadingServer::Close() {
  const QList<QTcpSocket*> unfinished = requests_;
  requests_.clear();
  for (QTcpSocket* socket : unfinished) {
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
  const QList<QWebSocket*> leaving = clients_;
  clients_.clear();
  for (QWebSocket* client : leaving) {
    client->disconnect(this);
    client->close();
    client->deleteLater();
  }
  if (listener_->isListening()) listener_->close();
  if (!leaving.isEmpty()) emit ClientCountChanged(0);
}

bool ReadingServer::IsListening() const { return listener_->isListening(); }

std::uint16_t ReadingServer::Port() const { return listener_->serverPort(); }

qint64 ReadingServer::QueuedBytes() const {
  qint64 queued = 0;
  for (const QWebSocket* client : clients_) queued += client->bytesToWrite();
  return queued;
}

void ReadingServer::Send(const QString& text) {
  if (text.trimmed().isEmpty()) return;
  lastReading_ = text;
  const QList<QWebSocket*> receivers = clients_;
  for (QWebSocket* client : receivers) {
    // What waits beyond the limit is a page that stopped reading; whatever it still holds
    // in the system's buffers does not count, so the bound is on what this process keeps.
    if (client->bytesToWrite() > limits_.mostQueuedBytes) {
      Drop(client);
      continue;
    }
    client->sendTextMessage(text);
  }
}

void ReadingServer::AcceptConnections() {
  while (QTcpSocket* socket = listener_->nextPendingConnection()) {
    if (requests_.size() >= limits_.mostOpenRequests) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    socket->setParent(this);
    requests_.append(socket);
    // One deadline covers the request and the answer: a client that sends half a request,
    // or never reads the page, is cut off rather than kept.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    deadline->start(limits_.requestDeadlineMs);
    connect(socket, &QObject::destroyed, this, [this, socket] { requests_.removeOne(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Inspect(socket); });
    if (socket->bytesAvailable() > 0) Inspect(socket);
  }
}

// The request is only peeked at until it is known to be a WebSocket opening: the WebSocket
// server reads the same bytes again for its handshake.
void ReadingServer::Inspect(QTcpSocket* socket) {
  const QByteArray bytes = socket->peek(limits_.mostRequestHeadBytes + 1);
  const std::optional<qsizetype> headLength = RequestHeadLength(bytes);
  if (!headLength) {
    if (bytes.size() > limits_.mostRequestHeadBytes) Answer(socket, PlainReply("431 Request Header Fields Too Large"));
    return;
  }
  const std::optional<RequestHead> head = ParseRequestHead(QByteArrayView(bytes).first(*headLength));
  if (!head || head->FieldCount("origin") > 1 || head->FieldCount("host") > 1) {
    Answer(socket, PlainReply("400 Bad Request"));
    return;
  }
  if (head->IsWebSocketOpening()) {
    const std::optional<QString> origin = OriginOf(*head);
    const QString host = QString::fromLatin1(head->Field("host").value_or(QByteArray()));
    if (JudgeOrigin(origin, host, access_.allowedOrigins) == OriginVerdict::Refused) {
      LogRefusal(*origin);
      Answer(socket, PlainReply("403 Forbidden", "This origin may not receive readings.\n"));
      return;
    }
    HandOver(socket);
    return;
  }
  socket->read(*headLength);
  const BodyPart part = head->method == "HEAD" ? BodyPart::Omitted : BodyPart::Sent;
  if (head->method != "GET" && head->method != "HEAD") {
    Answer(socket, PlainReply("405 Method Not Allowed"));
  } else if (head->Path() != "/") {
    Answer(socket, {"404 Not Found", "text/plain", "Vireon serves its reading page at /.\n", part});
  } else {
    Answer(socket, {"200 OK", "text/html; charset=utf-8", Page(), part});
  }
}

void ReadingServer::LogRefusal(const QString& origin) const {
  const Result<QString> listed = OriginFromText(origin);
  if (!listed) {
    Log(QStringLiteral("Reading server: refused a page whose origin \"%1\" is malformed").arg(Printable(origin)));
    return;
  }
  Log(QStringLiteral("Reading server: refused a page from origin \"%1\": only Vireon's own page and pages on this "
                     "computer's loopback address may connect; to let it in, %2")
          .arg(listed.value(), access_.howToAllow.arg(listed.value())));
}

ReadingServer::Reply ReadingServer::PlainReply(const QByteArray& status, const QByteArray& body) {
  return Reply{status, "text/plain", body, BodyPart::Sent};
}

void ReadingServer::Answer(QTcpSocket* socket, const Reply& reply) {
  disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
  QByteArray response = "HTTP/1.1 " + reply.status + "\r\nContent-Type: " + reply.type +
                        "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n";
  if (reply.type.startsWith("text/html")) response += PageHeaders();
  response += "\r\n";
  if (reply.part == BodyPart::Sent) response += reply.body;
  socket->write(response);
  socket->disconnectFromHost();
}

// From here the WebSocket server owns the connection: it reads the handshake, times it
// out and deletes the socket when it closes.
void ReadingServer::HandOver(QTcpSocket* socket) {
  requests_.removeOne(socket);
  socket->disconnect(this);
  disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  qDeleteAll(socket->findChildren<QTimer*>(Qt::FindDirectChildrenOnly));
  webSockets_->handleConnection(socket);
}

void ReadingServer::AcceptClients() {
  while (QWebSocket* client = webSockets_->nextPendingConnection()) {
    client->setParent(this);
    if (clients_.size() >= limits_.mostClients) {
      Log(QStringLiteral("Reading server: turned a page away: %1 pages are connected already").arg(limits_.mostClients));
      client->close(QWebSocketProtocol::CloseCodeTooMuchData, QStringLiteral("too many pages"));
      client->deleteLater();
      continue;
    }
    client->setMaxAllowedIncomingFrameSize(kMostIncomingMessageBytes);
    client->setMaxAllowedIncomingMessageSize(kMostIncomingMessageBytes);
    clients_.append(client);
    connect(client, &QWebSocket::disconnected, this, [this, client] { Forget(client); });
    if (!lastReading_.isEmpty()) client->sendTextMessage(lastReading_);
    emit ClientCountChanged(ClientCount());
  }
}

void ReadingServer::Forget(QWebSocket* client) {
  if (!clients_.removeOne(client)) return;
  client->deleteLater();
  emit ClientCountChanged(ClientCount());
}

void ReadingServer::Drop(QWebSocket* client) {
  Log(QStringLiteral("Reading server: disconnected a page that stopped taking its readings (%1 bytes were waiting for it)")
          .arg(client->bytesToWrite()));
  client->disconnect(this);
  client->abort();
  Forget(client);
}

Result<QHostAddress> ListenAddressFromText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return QHostAddress(QHostAddress::LocalHost);
  QHostAddress address;
  if (!address.setAddress(trimmed)) {
    return Result<QHostAddress>::Failure("\"" + text.toStdString() +
                                         "\" is no address to listen on: give one such as 127.0.0.1, 0.0.0.0 or ::1.");
  }
  return address;
}

}  // namespace vireon
