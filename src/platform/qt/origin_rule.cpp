#include "platform/qt/origin_rule.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

#include <array>

namespace vireon {
namespace {

constexpr int kNoPort = -1;

struct Authority {
  QString host;  // lower case; an IPv6 address without its brackets
  int port = kNoPort;
};

int DefaultPort(const QString& scheme) {
  if (scheme == QLatin1String("http") || scheme == QLatin1String("ws")) return 80;
  if (scheme == QLatin1String("https") || scheme == QLatin1String("wss")) return 443;
  return kNoPort;
}

// Reads "scheme://host[:port]" and nothing more: an origin carries no user, path, query or
// fragment, so one that does is malformed rather than something to trim.
std::optional<QUrl> OriginUrl(const QString& text) {
  QString trimmed = text.trimmed();
  if (trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
  const QUrl url(trimmed, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return std::nullopt;
  if (!url.userInfo().isEmpty() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment()) return std::nullopt;
  return url;
}

QString Serialized(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  const QString host = url.host(QUrl::FullyEncoded).toLower();
  const QString shownHost = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
  const int port = url.port(kNoPort);
  if (port == kNoPort || port == DefaultPort(scheme)) return scheme + QStringLiteral("://") + shownHost;
  return QStringLiteral("%1://%2:%3").arg(scheme, shownHost).arg(port);
}

std::optional<Authority> HostHeader(const QString& host) {
  const QUrl url(QStringLiteral("http://") + host.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || !url.userInfo().isEmpty()) return std::nullopt;
  const int port = url.port(kNoPort);
  return Authority{url.host(QUrl::FullyEncoded).toLower(), port == DefaultPort(QStringLiteral("http")) ? kNoPort : port};
}

bool IsLoopbackPage(const QUrl& origin) {
  if (origin.scheme().toLower() != QLatin1String("http")) return false;
  static const std::array<QString, 3> kLoopbackHosts = {QStringLiteral("127.0.0.1"), QStringLiteral("localhost"),
                                                        QStringLiteral("::1")};
  const QString host = origin.host().toLower();
  for (const QString& loopback : kLoopbackHosts) {
    if (host == loopback) return true;
  }
  return false;
}

bool IsAddressOrLocalhost(const QString& host) {
  return host == QLatin1String("localhost") || !QHostAddress(host).isNull();
}

bool IsOwnPage(const QUrl& origin, const QString& host) {
  if (origin.scheme().toLower() != QLatin1String("http")) return false;
  const std::optional<Authority> served = HostHeader(host);
  if (!served || !IsAddressOrLocalhost(served->host)) return false;
  const int originPort = origin.port(kNoPort) == DefaultPort(QStringLiteral("http")) ? kNoPort : origin.port(kNoPort);
  return origin.host(QUrl::FullyEncoded).toLower() == served->host && originPort == served->port;
}

}  // namespace

OriginVerdict JudgeOrigin(const std::optional<QString>& origin, const QString& host, const QStringList& allowed) {
  if (!origin) return OriginVerdict::Allowed;
  const Result<QString> serialized = OriginFromText(*origin);
  if (!serialized) return OriginVerdict::Refused;
  if (allowed.contains(serialized.value())) return OriginVerdict::Allowed;
  if (serialized.value() == QLatin1String("null")) return OriginVerdict::Refused;
  const QUrl url = *OriginUrl(*origin);
  return IsLoopbackPage(url) || IsOwnPage(url, host) ? OriginVerdict::Allowed : OriginVerdict::Refused;
}

Result<QString> OriginFromText(const QString& text) {
  if (text.trimmed().compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return QStringLiteral("null");
  const std::optional<QUrl> url = OriginUrl(text);
  if (!url) {
    return Result<QString>::Failure("\"" + text.toStdString() +
                                    "\" is no origin: give one such as https://example.org, http://192.168.1.20:8080 "
                                    "or null");
  }
  return Serialized(*url);
}

Result<QStringList> OriginsFromText(const QString& text) {
  static const QRegularExpression kSeparators(QStringLiteral("[,\\s]+"));
  QStringList origins;
  for (const QString& part : text.split(kSeparators, Qt::SkipEmptyParts)) {
    Result<QString> origin = OriginFromText(part);
    if (!origin) return Result<QStringList>::Failure(origin.error());
    if (!origins.contains(origin.value())) origins << origin.value();
  }
  return origins;
}

}  // namespace vireon
