#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>
#include <utility>

namespace vireon {

// The request line and header fields of an HTTP/1.1 request, as the reading server needs
// them to tell a page request from a WebSocket opening and to judge its Origin.
struct RequestHead {
  QByteArray method;
  QByteArray target;  // the path and query, as sent
  QList<std::pair<QByteArray, QByteArray>> fields;  // names in lower case, values trimmed

  // The value of the field `lowerCaseName`, the first when it was sent more than once
  // (FieldCount tells); absent when the request has none.
  std::optional<QByteArray> Field(QByteArrayView lowerCaseName) const;
  int FieldCount(QByteArrayView lowerCaseName) const;
  // Whether this asks to become a WebSocket ("Upgrade: websocket").
  bool IsWebSocketOpening() const;
  // The target without its query ("/?x=1" gives "/").
  QByteArray Path() const;
};

// Where the head ends in `bytes` (the offset past its blank line); absent while the blank
// line has not arrived.
std::optional<qsizetype> RequestHeadLength(QByteArrayView bytes);

// Reads a complete head (what RequestHeadLength measured). Absent when it is no HTTP/1.x
// request: a request line without three parts, a field line without a colon.
std::optional<RequestHead> ParseRequestHead(QByteArrayView head);

}  // namespace vireon
