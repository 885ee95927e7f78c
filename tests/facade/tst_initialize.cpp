// The library's initialisation: once per process until it is taken down, the engine started
// on the audio driver of the environment (a driver that cannot open fails, and the next call
// tries again), and the fonts of the resource tree installed once and removed again.
#include "initialize.h"
#include "logstream.h"
#include "mediaengine.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The font lines of the library's log: (file name, font id).
class FontLines
{
public:
    FontLines()
    {
        kivqbase::installLogHandler(kivqbase::LogHandler([this](int, const QString &text) {
            static const QRegularExpression line(
                QStringLiteral("^kivplayer: install font\\((.*)\\) (-?\\d+)$"));
            const QRegularExpressionMatch match = line.match(text);
            if (match.hasMatch())
                installed.append(
                    { QFileInfo(match.captured(1)).fileName(), match.captured(2).toInt() });
        }));
    }
    ~FontLines() { kivqbase::installLogHandler(kivqbase::LogHandler()); }

    QStringList names() const
    {
        QStringList list;
        for (const auto &font : installed)
            list << font.first;
        list.sort();
        return list;
    }

    QList<QPair<QString, int>> installed;
};

} // namespace

class InitializeTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { qputenv("SDL_AUDIODRIVER", "dummy"); }
    void cleanup() { kivqplayer::UnInitialize(); }
    void onceUntilTakenDown();
    void takenDownAndAgain();
    void audioDriverThatCannotOpen();
};

void InitializeTest::onceUntilTakenDown()
{
    kivqplayer::UnInitialize();
    QVERIFY(!kiv::MediaEngine::engine());
    FontLines fonts;
    QVERIFY(kivqplayer::Initialize(QString()));
    PlaybackEngine *engine = kiv::MediaEngine::engine();
    QVERIFY(engine);
    // A.TTF and b.ttf, not c.otf.
    QCOMPARE(fonts.names(), QStringList({ "a.TTF", "b.ttf" }));
    for (const auto &font : fonts.installed)
        QVERIFY(!QFontDatabase::applicationFontFamilies(font.second).isEmpty());
    QVERIFY(QMetaType::type("Event") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("VideoFrame") != QMetaType::UnknownType);

    QVERIFY(kivqplayer::Initialize(QString()));
    QCOMPARE(kiv::MediaEngine::engine(), engine);
    QCOMPARE(fonts.installed.size(), 2);
}

void InitializeTest::takenDownAndAgain()
{
    FontLines fonts;
    QVERIFY(kivqplayer::Initialize(QString()));
    const auto first = fonts.installed;
    QCOMPARE(first.size(), 2);
    kivqplayer::UnInitialize();
    QVERIFY(!kiv::MediaEngine::engine());
    for (const auto &font : first)
        QVERIFY(QFontDatabase::applicationFontFamilies(font.second).isEmpty());
    kivqplayer::UnInitialize();

    QVERIFY(kivqplayer::Initialize(QString()));
    QVERIFY(kiv::MediaEngine::engine());
    QCOMPARE(fonts.installed.size(), 4);
    for (const auto &font : fonts.installed.mid(2))
        QVERIFY(!QFontDatabase::applicationFontFamilies(font.second).isEmpty());
}

void InitializeTest::audioDriverThatCannotOpen()
{
    kivqplayer::UnInitialize();
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    FontLines fonts;
    QVERIFY(!kivqplayer::Initialize(QString()));
    QVERIFY(!kiv::MediaEngine::engine());
    QVERIFY(fonts.installed.isEmpty());
    // Not initialised: the next call tries the engine again.
    qputenv("SDL_AUDIODRIVER", "dummy");
    QVERIFY(kivqplayer::Initialize(QString()));
    QVERIFY(kiv::MediaEngine::engine());
    QCOMPARE(fonts.installed.size(), 2);
}

QTEST_MAIN(InitializeTest)
#include "tst_initialize.moc"
