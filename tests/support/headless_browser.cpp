#include "tests/support/headless_browser.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

namespace vireon::testing {
namespace {

constexpr int kStartPatienceMs = 30'000;
constexpr int kAnswerPatienceMs = 10'000;

// The browser writes the port it chose for DevTools into its profile once it is ready.
int DevToolsPort(const QString& profile) {
  QFile file(QDir(profile).filePath(QStringLiteral("DevToolsActivePort")));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return file.readLine().trimmed().toInt();
}

QByteArray Get(const QUrl& url) {
  QNetworkAccessManager network;
  std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
  if (!QTest::qWaitFor([&] { return reply->isFinished(); }, kAnswerPatienceMs)) return QByteArray();
  return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
}

// The DevTools address of the page showing `url`; empty until the page is listed.
QString PageTarget(int port, const QString& url) {
  const QJsonArray targets =
      QJsonDocument::fromJson(Get(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port)))).array();
  for (const QJsonValue& target : targets) {
    const QJsonObject page = target.toObject();
    if (page.value(QStringLiteral("type")).toString() == QLatin1String("page") &&
        page.value(QStringLiteral("url")).toString().startsWith(url)) {
      return page.value(QStringLiteral("webSocketDebuggerUrl")).toString();
    }
  }
  return QString();
}

}  // namespace

HeadlessBrowser::~HeadlessBrowser() {
  if (devTools_) devTools_->abort();
  if (browser_.state() != QProcess::NotRunning) {
    browser_.kill();
    browser_.waitForFinished(5000);
  }
}

QString HeadlessBrowser::Open(const QString& url) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("chromium"));
  if (program.isEmpty()) {
    return QStringLiteral("chromium is not installed: scripts/install-deps.sh installs it (Debian package chromium)");
  }
  if (!profile_.isValid()) return QStringLiteral("no temporary folder for the browser's profile");
  QStringList arguments = {
      QStringLiteral("--headless"),
      QStringLiteral("--disable-gpu"),
      QStringLiteral("--no-first-run"),
      QStringLiteral("--no-default-browser-check"),
      QStringLiteral("--disable-background-networking"),
      QStringLiteral("--disable-component-update"),
      QStringLiteral("--disable-sync"),
      QStringLiteral("--disable-dev-shm-usage"),
      QStringLiteral("--window-size=800,600"),
      QStringLiteral("--remote-debugging-port=0"),
      QStringLiteral("--user-data-dir=") + profile_.path(),
  };
  // Chromium's sandbox refuses to run as root.
  if (geteuid() == 0) arguments << QStringLiteral("--no-sandbox");
  arguments << url;
  browser_.setProcessChannelMode(QProcess::MergedChannels);
  browser_.start(program, arguments);
  if (!browser_.waitForStarted(kStartPatienceMs)) return Failure(QStringLiteral("chromium did not start"));

  int port = 0;
  if (!QTest::qWaitFor([&] { return (port = DevToolsPort(profile_.path())) != 0; }, kStartPatienceMs)) {
    return Failure(QStringLiteral("chromium never opened its DevTools port"));
  }
  QString target;
  if (!QTest::qWaitFor([&] { return !(target = PageTarget(port, url)).isEmpty(); }, kStartPatienceMs)) {
    return Failure(QStringLiteral("chromium never listed the page ") + url);
  }
  devTools_ = std::make_unique<QWebSocket>();
  devTools_->open(QUrl(target));
  if (!QTest::qWaitFor([&] { return devTools_->state() == QAbstractSocket::ConnectedState; }, kStartPatienceMs)) {
    return Failure(QStringLiteral("the page's DevTools connection did not open: ") + devTools_->errorString());
  }
  return QString();
}

QJsonValue HeadlessBrowser::Evaluate(const QString& expression) {
  if (!devTools_) return QJsonValue(QJsonValue::Undefined);
  const int id = nextCommand_++;
  QJsonObject answer;
  const QMetaObject::Connection listening =
      QObject::connect(devTools_.get(), &QWebSocket::textMessageReceived, [&](const QString& message) {
        const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
        if (object.value(QStringLiteral("id")).toInt() == id) answer = object;
      });
  const QJsonObject command{
      {QStringLiteral("id"), id},
      {QStringLiteral("method"), QStringLiteral("Runtime.evaluate")},
      {QStringLiteral("params"), QJsonObject{{QStringLiteral("expression"), expression},
                                              {QStringLiteral("returnByValue"), true}}},
  };
  devTools_->sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
  const bool answered = QTest::qWaitFor([&] { return !answer.isEmpty(); }, kAnswerPatienceMs);
  QObject::disconnect(listening);
  const QJsonObject result = answer.value(QStringLiteral("result")).toObject();
  if (!answered || result.contains(QStringLiteral("exceptionDetails"))) return QJsonValue(QJsonValue::Undefined);
  return result.value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
}

QJsonValue HeadlessBrowser::WaitFor(const QString& expression, const QJsonValue& wanted, int patienceMs) {
  QJsonValue last;
  static_cast<void>(QTest::qWaitFor([&] { return (last = Evaluate(expression)) == wanted; }, patienceMs));
  return last;
}

QString HeadlessBrowser::Failure(const QString& what) {
  return what + QStringLiteral("; its output:\n") + QString::fromLocal8Bit(browser_.readAll());
}

}  // namespace vireon::testing
