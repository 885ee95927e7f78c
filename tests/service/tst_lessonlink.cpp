// The token exchange's reply read into the token cookie: the cookie domains each once, in the
// order they came, and in linear time however many a reply lists.
#include "lessonlink.h"

#include <QJsonArray>
#include <QtTest>

#include <ctime>

using namespace qcorvane;

namespace {

// A reply at the size limit lists this many; reading them takes the GUI thread.
constexpr int kManyDomains = 200000;
constexpr qint64 kReadLimitMs = 1000 * KIV_TEST_TIME_SCALE;

// The processor time this process has used: what other processes take on a loaded machine does
// not count.
qint64 cpuMs()
{
    return qint64(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

QStringList manyDomains()
{
    QStringList domains;
    domains.reserve(kManyDomains);
    for (int i = 0; i < kManyDomains; ++i)
        domains << QStringLiteral("h%1.example").arg(i);
    return domains;
}

} // namespace

class LessonLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void cookieDomains_data()
    {
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QJsonArray>("domains");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("repeats in one reply")
            << QStringList() << QJsonArray { "a", "b", "a", "c", "b" }
            << QStringList { "a", "b", "c" };
        QTest::newRow("kept from an earlier link")
            << QStringList { "b", "z" } << QJsonArray { "a", "b", "c", "z" }
            << QStringList { "b", "z", "a", "c" };
        QTest::newRow("not texts") << QStringList { "a" } << QJsonArray { 1, QJsonValue(), "b" }
                                   << QStringList { "a", "b" };
        const QStringList many = manyDomains();
        QTest::newRow("many") << QStringList() << QJsonArray::fromStringList(many) << many;
        QTest::newRow("many, all kept") << many << QJsonArray::fromStringList(many) << many;
    }
    void cookieDomains()
    {
        QFETCH(QStringList, kept);
        QFETCH(QJsonArray, domains);
        QFETCH(QStringList, expected);
        const QJsonObject reply { { "cookie", QJsonObject { { "cookie_domains", domains } } } };
        TokenCookie cookie;
        cookie.cookieDomains = kept;
        const qint64 startMs = cpuMs();
        lessonlink::readTokenReply(reply, cookie);
        const qint64 elapsedMs = cpuMs() - startMs;
        QCOMPARE(cookie.cookieDomains, expected);
        QVERIFY2(elapsedMs < kReadLimitMs, qPrintable(QString::number(elapsedMs) + " ms"));
    }
};

QTEST_GUILESS_MAIN(LessonLinkTest)
#include "tst_lessonlink.moc"
