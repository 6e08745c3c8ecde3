#pragma once

#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWebSocket>

#include <memory>

namespace vireon::testing {

// One page of Debian's Chromium without a window, driven over its DevTools protocol while
// the test's event loop runs, so the page's own timers and WebSocket work in real time.
// The browser gets a fresh profile folder and is killed with the object.
class HeadlessBrowser {
 public:
  HeadlessBrowser() = default;
  ~HeadlessBrowser();
  HeadlessBrowser(const HeadlessBrowser&) = delete;
  HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

  // Starts the browser on `url` and connects to that page. Gives an empty text, or what
  // went wrong (the browser missing, never ready) with its output.
  QString Open(const QString& url);

  // Runs `expression` in the page and gives its value as JSON: an object or array comes
  // back whole. Undefined (null) when it threw or the page did not answer in time.
  QJsonValue Evaluate(const QString& expression);

  // Evaluates `expression` until it gives `wanted` or `patienceMs` passed; gives the last value.
  QJsonValue WaitFor(const QString& expression, const QJsonValue& wanted, int patienceMs = 10'000);

 private:
  QString Failure(const QString& what);

  QTemporaryDir profile_;
  QProcess browser_;
  std::unique_ptr<QWebSocket> devTools_;
  int nextCommand_ = 1;
};

}  // namespace vireon::testing
