#include "platform/qt/request_head.h"

namespace vireon {
namespace {

constexpr QByteArrayView kHeadEnd("\r\n\r\n");

}  // namespace

std::optional<QByteArray> RequestHead::Field(QByteArrayView lowerCaseName) const {
  for (const auto& [name, value] : fields) {
    if (name == lowerCaseName) return value;
  }
  return std::nullopt;
}

int RequestHead::FieldCount(QByteArrayView lowerCaseName) const {
  int count = 0;
  for (const auto& field : fields) count += field.first == lowerCaseName ? 1 : 0;
  return count;
}

bool RequestHead::IsWebSocketOpening() const {
  const std::optional<QByteArray> upgrade = Field("upgrade");
  return upgrade && upgrade->toLower().split(',').contains(QByteArray("websocket"));
}

QByteArray RequestHead::Path() const {
  const qsizetype query = target.indexOf('?');
  return query < 0 ? target : target.left(query);
}

std::optional<qsizetype> RequestHeadLength(QByteArrayView bytes) {
  const qsizetype end = bytes.indexOf(kHeadEnd);
  if (end < 0) return std::nullopt;
  return end + kHeadEnd.size();
}

std::optional<RequestHead> ParseRequestHead(QByteArrayView head) {
  const QList<QByteArray> lines = head.toByteArray().split('\n');
  if (lines.isEmpty()) return std::nullopt;
  const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
  if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) return std::nullopt;
  RequestHead parsed;
  parsed.method = requestLine[0];
  parsed.target = requestLine[1];
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    if (line.isEmpty()) continue;
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) return std::nullopt;
    parsed.fields.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
  }
  return parsed;
}

}  // namespace vireon
