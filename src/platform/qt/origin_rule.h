#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/result.h"

namespace vireon {

// Whether a browser page may receive readings, judged by the Origin header its browser
// sends when it opens the WebSocket. Readings are whatever is on the user's screen, and any
// site open in the browser can try to connect to a port on the user's machine, so only
// pages the user would expect are let in:
// - Vireon's own page, loaded from the address and port being connected to (the Origin
//   names the same host and port as the Host header), when that host is an IP address or
//   localhost. A host name is left out on purpose: a site can point its own name at the
//   user's machine and then pass as same-origin.
// - Pages from the loopback addresses: http://127.0.0.1, http://localhost and
//   http://[::1], on any port.
// - Origins the user listed, "null" included (sandboxed frames and file:// pages send it,
//   and any site can make a sandboxed frame).
// Clients that send no Origin at all are programs rather than pages, and may connect.
enum class OriginVerdict { Allowed, Refused };

// `origin` is the Origin header (absent when the request had none), `host` the Host header,
// `allowed` the listed origins in the form OriginFromText gives.
OriginVerdict JudgeOrigin(const std::optional<QString>& origin, const QString& host, const QStringList& allowed);

// An origin as the user lists it, in the form browsers send: "null", or scheme://host with
// a port unless it is the scheme's default, lower case, no path. Fails with a message naming
// the text when it is no origin.
Result<QString> OriginFromText(const QString& text);

// A list of origins as the settings file holds it, separated by commas or blanks, each in
// the form OriginFromText gives. Fails on the first that is no origin, naming it.
Result<QStringList> OriginsFromText(const QString& text);

}  // namespace vireon
