#include "platform/qt/reading_server.h"

#include <QWebSocket>
#include <QWebSocketServer>

namespace vireon {
namespace {

// Offered to clients in the handshake; pages do not look at it.
constexpr const char* kServerName = "Vireon readings";

std::string Describe(const QHostAddress& address, std::uint16_t port) {
  const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(address.toString())
                                                                            : address.toString();
  return QStringLiteral("%1:%2").arg(host).arg(port).toStdString();
}

}  // namespace

ReadingServer::ReadingServer(QObject* parent)
    : QObject(parent),
      server_(new QWebSocketServer(QString::fromLatin1(kServerName), QWebSocketServer::NonSecureMode, this)) {
  connect(server_, &QWebSocketServer::newConnection, this, &ReadingServer::AcceptClients);
}

ReadingServer::~ReadingServer() { Close(); }

Result<std::uint16_t> ReadingServer::Listen(const QHostAddress& address, std::uint16_t port) {
  Close();
  if (!server_->listen(address, port)) {
    const std::string reason = server_->errorString().toStdString();
    server_->close();
    return Result<std::uint16_t>::Failure("Readings cannot be served on " + Describe(address, port) + ": " + reason +
                                          ". Choose another port, or end the program that uses this one.");
  }
  return server_->serverPort();
}

void ReadingServer::Close() {
  const QList<QWebSocket*> leaving = clients_;
  clients_.clear();
  for (QWebSocket* client : leaving) {
    client->disconnect(this);
    client->close();
    client->deleteLater();
  }
  if (server_->isListening()) server_->close();
  if (!leaving.isEmpty()) emit ClientCountChanged(0);
}

bool ReadingServer::IsListening() const { return server_->isListening(); }

std::uint16_t ReadingServer::Port() const { return server_->serverPort(); }

void ReadingServer::Send(const QString& text) {
  for (QWebSocket* client : clients_) client->sendTextMessage(text);
}

void ReadingServer::AcceptClients() {
  while (QWebSocket* client = server_->nextPendingConnection()) {
    client->setParent(this);
    clients_.append(client);
    connect(client, &QWebSocket::disconnected, this, [this, client] { Forget(client); });
    emit ClientCountChanged(ClientCount());
  }
}

void ReadingServer::Forget(QWebSocket* client) {
  if (!clients_.removeOne(client)) return;
  client->deleteLater();
  emit ClientCountChanged(ClientCount());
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
