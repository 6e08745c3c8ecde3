// Which browser pages may receive readings, judged from the Origin and Host headers of the
// WebSocket opening.

#include <QTest>

#include <optional>

#include "platform/qt/origin_rule.h"

using namespace vireon;

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(OriginVerdict)

class OriginRuleTest : public QObject {
  Q_OBJECT

 private slots:
  void judgeOrigin_data() {
    QTest::addColumn<std::optional<QString>>("origin");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<OriginVerdict>("verdict");
    const auto allowed = OriginVerdict::Allowed;
    const auto refused = OriginVerdict::Refused;
    const std::optional<QString> none;
    const QStringList nothing;
    auto origin = [](const char* text) { return std::optional<QString>(QString::fromLatin1(text)); };

    QTest::newRow("no Origin: not a browser") << none << "127.0.0.1:6677" << nothing << allowed;
    QTest::newRow("loopback page, other port") << origin("http://127.0.0.1:8000") << "127.0.0.1:6677" << nothing << allowed;
    QTest::newRow("localhost page, no port") << origin("http://localhost") << "127.0.0.1:6677" << nothing << allowed;
    QTest::newRow("IPv6 loopback page") << origin("http://[::1]:3000") << "[::1]:6677" << nothing << allowed;
    QTest::newRow("loopback in capitals") << origin("HTTP://LOCALHOST:9") << "localhost:6677" << nothing << allowed;
    QTest::newRow("own page on the network") << origin("http://192.168.1.20:6677") << "192.168.1.20:6677" << nothing
                                             << allowed;
    QTest::newRow("own page, IPv6 address") << origin("http://[fe80::1]:6677") << "[FE80::1]:6677" << nothing << allowed;
    QTest::newRow("own page on port 80") << origin("http://10.0.0.5") << "10.0.0.5:80" << nothing << allowed;
    QTest::newRow("foreign site") << origin("https://example.org") << "127.0.0.1:6677" << nothing << refused;
    QTest::newRow("foreign site listed") << origin("https://example.org") << "127.0.0.1:6677"
                                         << QStringList{"https://example.org"} << allowed;
    QTest::newRow("listed with another port") << origin("https://example.org:8443") << "127.0.0.1:6677"
                                              << QStringList{"https://example.org"} << refused;
    QTest::newRow("null") << origin("null") << "127.0.0.1:6677" << nothing << refused;
    QTest::newRow("null listed") << origin("null") << "127.0.0.1:6677" << QStringList{"null"} << allowed;
    QTest::newRow("https on loopback is another origin") << origin("https://127.0.0.1:8443") << "127.0.0.1:6677"
                                                         << nothing << refused;
    QTest::newRow("name that starts like localhost") << origin("http://localhost.example.org") << "127.0.0.1:6677"
                                                     << nothing << refused;
    QTest::newRow("user part naming loopback") << origin("http://127.0.0.1@example.org") << "127.0.0.1:6677" << nothing
                                               << refused;
    QTest::newRow("site whose name points here") << origin("http://rebound.example:6677") << "rebound.example:6677"
                                                 << nothing << refused;
    QTest::newRow("same host, other port") << origin("http://192.168.1.20:8080") << "192.168.1.20:6677" << nothing
                                           << refused;
    QTest::newRow("same address, other host header") << origin("http://192.168.1.20:6677") << "192.168.1.21:6677"
                                                     << nothing << refused;
    QTest::newRow("no Host header") << origin("http://192.168.1.20:6677") << "" << nothing << refused;
    QTest::newRow("malformed origin") << origin("http://") << "127.0.0.1:6677" << nothing << refused;
    QTest::newRow("origin with a path") << origin("http://127.0.0.1:8000/page") << "127.0.0.1:6677" << nothing
                                        << refused;
    QTest::newRow("file page") << origin("file://") << "127.0.0.1:6677" << nothing << refused;
  }
  void judgeOrigin() {
    QFETCH(std::optional<QString>, origin);
    QFETCH(QString, host);
    QFETCH(QStringList, allowed);
    QFETCH(OriginVerdict, verdict);
    QCOMPARE(JudgeOrigin(origin, host, allowed), verdict);
  }

  void originFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("origin");
    QTest::newRow("as browsers send it") << "https://example.org" << "https://example.org";
    QTest::newRow("capitals and a slash") << "HTTPS://Example.ORG/" << "https://example.org";
    QTest::newRow("default port dropped") << "https://example.org:443" << "https://example.org";
    QTest::newRow("other port kept") << "http://example.org:8080" << "http://example.org:8080";
    QTest::newRow("IPv6 address") << "http://[FE80::1]:6677" << "http://[fe80::1]:6677";
    QTest::newRow("null") << " Null " << "null";
    QTest::newRow("a bare name") << "example.org" << "";
    QTest::newRow("a path") << "https://example.org/reader" << "";
    QTest::newRow("a query") << "https://example.org?x" << "";
    QTest::newRow("a wildcard") << "*" << "";
    QTest::newRow("empty") << "" << "";
  }
  void originFromText() {
    QFETCH(QString, text);
    QFETCH(QString, origin);
    const Result<QString> parsed = OriginFromText(text);
    if (origin.isEmpty()) {
      QVERIFY(!parsed.ok());
      QVERIFY2(QString::fromStdString(parsed.error()).contains(QStringLiteral("\"%1\"").arg(text)), parsed.error().c_str());
      return;
    }
    QVERIFY2(parsed.ok(), parsed.error().c_str());
    QCOMPARE(parsed.value(), origin);
  }

  void originsFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("origins");
    QTest::addColumn<QString>("refused");
    QTest::newRow("empty") << "" << QStringList() << "";
    QTest::newRow("commas and blanks") << " https://a.example,null  http://b.example:8080 ,"
                                       << QStringList{"https://a.example", "null", "http://b.example:8080"} << "";
    QTest::newRow("the same twice") << "https://a.example https://A.example/" << QStringList{"https://a.example"} << "";
    QTest::newRow("one bad among good") << "https://a.example, a.example/page" << QStringList() << "a.example/page";
  }
  void originsFromText() {
    QFETCH(QString, text);
    QFETCH(QStringList, origins);
    QFETCH(QString, refused);
    const Result<QStringList> parsed = OriginsFromText(text);
    if (!refused.isEmpty()) {
      QVERIFY(!parsed.ok());
      QVERIFY2(QString::fromStdString(parsed.error()).startsWith(QStringLiteral("\"%1\"").arg(refused)),
               parsed.error().c_str());
      return;
    }
    QVERIFY2(parsed.ok(), parsed.error().c_str());
    QCOMPARE(parsed.value(), origins);
  }
};

QTEST_GUILESS_MAIN(OriginRuleTest)
#include "origin_rule_test.moc"
