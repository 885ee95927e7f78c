/*
 * Plays generated sound files through the small audio player and checks what its slider, time
 * label and button show; the text edit's focus signals, clicks and character geometry are tested
 * beside it. Setting a URL fills slider and label without opening anything. play() creates the
 * media player, and pause(), stop(), the end of the sound or a failure removes it, so a null
 * mediaPlayer() marks a player at rest. The files and the media engine come from initTestCase(),
 * which Qt Test runs first. Playback reports back asynchronously, so the tests wait with macros
 * that run the event loop.
 */
#include "stage/audioplayerwidget.h"
#include "stage/textedit.h"

#include "enginemediaplayer.h"
#include "mediaengine.h"
#include "mediafiles.h"
#include "slider.h"

#include <QFocusEvent>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace kivqplayer;
using localschool::MediaFiles;

namespace {

// Upper limit for a wait on playback. The QTRY macros go on as soon as their condition holds, so a
// larger value slows down failing runs, not passing ones.
constexpr int kWaitMs = 5000;

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the rows for the slot named without it.
class SmallPlayersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { kiv::MediaEngine::uninit(); }
    void remainingTime_data();
    void remainingTime();
    void mediaUrl_data();
    void mediaUrl();
    void pausesAndPlaysOnFromThere();
    void aSecondPlayerStopsTheFirst();
    void compactForm();
    void endsAndFailuresStop_data();
    void endsAndFailuresStop();
    void layout();
    void textEditFocusAndClicks_data();
    void textEditFocusAndClicks();
    void characterRects();

private:
    // Builds a path without looking whether the file exists, which the row with missing.wav
    // depends on.
    QString media(const QString &name) const { return m_media.filePath(name); }

    QTemporaryDir m_media;
};

void SmallPlayersTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QString error;
    // Two seconds leave room to reach 300 ms, pause and play on before the sound ends; 0.4 s for
    // the other file lets a test wait for its end.
    QVERIFY2(MediaFiles::tone(media("long.wav"), 440, 2.0, &error), qPrintable(error));
    QVERIFY2(MediaFiles::tone(media("short.wav"), 660, 0.4, &error), qPrintable(error));
    QFile broken(media("broken.wav"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // A file that exists and can be read but holds no sound, to tell this failure from a missing
    // file.
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    QVERIFY(kiv::MediaEngine::init(QString()));
}

void SmallPlayersTest::remainingTime_data()
{
    QTest::addColumn<qint64>("remaining");
    QTest::addColumn<QString>("text");

    QTest::newRow("minutes and seconds") << qint64(754000) << "12:34";
    // Seconds are cut, not rounded: 59999 ms reads 00:59. The exception is a nonzero rest that
    // would cut to zero, such as 500 or -40 ms, which reads 00:01, while 0 reads 00:00.
    QTest::newRow("a last fraction reads as a second") << qint64(500) << "00:01";
    QTest::newRow("nothing left") << qint64(0) << "00:00";
    QTest::newRow("just under a minute") << qint64(59999) << "00:59";
    QTest::newRow("a minute") << qint64(60000) << "01:00";
    QTest::newRow("past the end") << qint64(-40) << "00:01";
    QTest::newRow("minutes are not capped") << qint64(6000000) << "100:00";
}

void SmallPlayersTest::remainingTime()
{
    QFETCH(qint64, remaining);
    QFETCH(QString, text);
    QCOMPARE(SmallPlayerWidget::remainingTimeText(remaining), text);
}

void SmallPlayersTest::mediaUrl_data()
{
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("time");

    // Without a usable duration the slider ends 1 ms past the start: 0 gives 1, and 4000 gives
    // 4001 in the last row. That 1 ms left over is why both read 00:01.
    QTest::newRow("no duration") << qint64(0) << qint64(0) << 1 << 0 << "00:01";
    QTest::newRow("from the middle") << qint64(90000) << qint64(30000) << 90000 << 30000 << "01:00";
    QTest::newRow("past the end") << qint64(1000) << qint64(5000) << 1000 << 1000 << "00:00";
    QTest::newRow("unknown duration from a position")
        << qint64(-1) << qint64(4000) << 4001 << 4000 << "00:01";
}

void SmallPlayersTest::mediaUrl()
{
    QFETCH(qint64, duration);
    QFETCH(qint64, start);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(QString, time);
    AudioPlayerWidget player(false, nullptr);
    // Attached before the URL is set, to show that the slider is placed without valueChanged, even
    // where it goes from 0 to 30000.
    QSignalSpy moved(player.slider(), &QSlider::valueChanged);
    player.setMediaUrl(media("long.wav"), duration, start);
    QCOMPARE(player.slider()->minimum(), 0);
    QCOMPARE(player.slider()->maximum(), maximum);
    QCOMPARE(player.playPosition(), qint64(value));
    QCOMPARE(player.timeLabel()->text(), time);
    QCOMPARE(moved.count(), 0);
    QVERIFY(!player.mediaPlayer());
    QVERIFY(!player.isPlaying());
}

void SmallPlayersTest::pausesAndPlaysOnFromThere()
{
    AudioPlayerWidget player(false, nullptr);
    player.setMediaUrl(media("long.wav"), 0, 0);
    // A duration of 0 leaves the slider disabled until the medium reports its own.
    QVERIFY(!player.slider()->isEnabled());
    player.play();
    QVERIFY(player.playButton()->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), kWaitMs);
    // The medium's duration replaces the one the document did not give.
    QVERIFY(player.duration() > 1900);
    QCOMPARE(player.slider()->maximum(), int(player.duration()));
    QVERIFY(player.slider()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(player.playPosition() >= 300, kWaitMs);

    player.pause();
    QVERIFY(!player.mediaPlayer());
    QVERIFY(!player.playButton()->isChecked());
    const qint64 paused = player.playPosition();
    QVERIFY(paused >= 300);
    QCOMPARE(player.timeLabel()->text(),
             SmallPlayerWidget::remainingTimeText(player.duration() - paused));

    // A new media player opens where the slider stands.
    player.play();
    kiv::EngineMediaPlayer *again = player.mediaPlayer();
    QVERIFY(again);
    // Spied on right after play(), before the event loop runs again, so that the first position
    // reported is the one examined.
    QSignalSpy positions(again, &kiv::EngineMediaPlayer::positionChanged);
    QTRY_VERIFY_WITH_TIMEOUT(!positions.isEmpty(), kWaitMs);
    // 50 ms of slack. With paused at 300 or more the limit is at least 250, which a start from 0
    // would miss.
    QVERIFY2(positions.first().at(0).toLongLong() >= paused - 50,
             qPrintable(positions.first().at(0).toString()));

    // Unlike pause(), stop() also forgets the position, so the label shows the full duration
    // again.
    player.stop();
    QVERIFY(!player.mediaPlayer());
    QCOMPARE(player.playPosition(), qint64(0));
    QCOMPARE(player.timeLabel()->text(), SmallPlayerWidget::remainingTimeText(player.duration()));
    QVERIFY(player.timeLabel()->isEnabled());
}

void SmallPlayersTest::aSecondPlayerStopsTheFirst()
{
    AudioPlayerWidget first(false, nullptr);
    AudioPlayerWidget second(true, nullptr);
    first.setMediaUrl(media("long.wav"), 0, 0);
    second.setMediaUrl(media("long.wav"), 0, 0);
    first.play();
    QTRY_VERIFY_WITH_TIMEOUT(first.isPlaying(), kWaitMs);
    // The first must have moved, or finding it at 0 later would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(first.playPosition() > 0, kWaitMs);
    // Created after the first player runs, so the states recorded belong to its being stopped.
    QSignalSpy firstState(&first, &SmallPlayerWidget::stateChanged);
    second.play();
    QTRY_VERIFY_WITH_TIMEOUT(second.isPlaying(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!first.mediaPlayer(), kWaitMs);
    QVERIFY(!first.playButton()->isChecked());
    QCOMPARE(first.playPosition(), qint64(0));
    QVERIFY(!firstState.isEmpty());
    QCOMPARE(firstState.last().at(0).toInt(), 2);
}

void SmallPlayersTest::compactForm()
{
    AudioPlayerWidget player(true, nullptr);
    player.resize(40, 40);
    player.show();
    // A child of a window not yet shown is invisible anyway, so the two checks below would pass
    // for nothing without showing it first.
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    QVERIFY(!player.slider()->isVisible());
    QVERIFY(!player.timeLabel()->isVisible());
    player.setMediaUrl(media("long.wav"), 0, 0);
    player.play();
    // The animated picture takes the play button's place while playing.
    QVERIFY(player.playingLabel()->isVisible());
    QVERIFY(!player.playButton()->isVisible());
    QVERIFY(player.playingLabel()->movie());
    QCOMPARE(player.playingLabel()->movie()->state(), QMovie::Running);
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), kWaitMs);
    // A press on the picture pauses.
    QTest::mousePress(&player, Qt::LeftButton, Qt::NoModifier,
                      player.playingLabel()->geometry().center());
    QVERIFY(!player.mediaPlayer());
    QVERIFY(!player.playingLabel()->isVisible());
    QVERIFY(player.playButton()->isVisible());
    QCOMPARE(player.playingLabel()->movie()->state(), QMovie::NotRunning);
}

void SmallPlayersTest::endsAndFailuresStop_data()
{
    QTest::addColumn<QString>("file");

    QTest::newRow("played to its end") << "short.wav";
    QTest::newRow("missing") << "missing.wav";
    QTest::newRow("not a medium") << "broken.wav";
}

void SmallPlayersTest::endsAndFailuresStop()
{
    QFETCH(QString, file);
    AudioPlayerWidget player(false, nullptr);
    player.setMediaUrl(media(file), 0, 0);
    QSignalSpy finished(&player, &SmallPlayerWidget::playFinished);
    player.play();
    // The three rows share one way out: playFinished once, no media player, the button up and the
    // slider at 0.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    QVERIFY(!player.mediaPlayer());
    QVERIFY(!player.playButton()->isChecked());
    QCOMPARE(player.playPosition(), qint64(0));
    // Played again, it ends again the same way.
    player.play();
    // The count goes to 2 for the missing and the broken file too, so a failure does not block a
    // later play().
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kWaitMs);
    QVERIFY(!player.isPlaying());
}

void SmallPlayersTest::layout()
{
    AudioPlayerWidget player(false, nullptr);
    player.setContentsMargins(8, 5, 24, 5);
    player.setMediaUrl(media("long.wav"), 90000, 0);
    player.resize(300, 40);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    // Contents (8, 5, 268, 30): the square play area at its left, the time at its right end,
    // the slider between them.
    QCOMPARE(player.playContainer()->geometry(), QRect(8, 5, 30, 30));
    QCOMPARE(player.playButton()->size(), QSize(30, 30));
    // Measured at run time, as the size depends on the font. With a width of 36 the label starts
    // at 8 + 268 - 1 - 36 = 239, and the slider, 268 - 36 - 30 = 202 wide from 38, ends on pixel
    // 239.
    const QSize time = player.timeLabel()->sizeHint();
    QCOMPARE(player.timeLabel()->geometry(),
             QRect(8 + 268 - 1 - time.width(), 5 + (30 - time.height()) / 2, time.width(),
                   time.height()));
    const int sliderHeight = player.slider()->sizeHint().height();
    QCOMPARE(player.slider()->geometry(),
             QRect(38, 5 + (30 - sliderHeight) / 2, 268 - time.width() - 30, sliderHeight));
}

void SmallPlayersTest::textEditFocusAndClicks_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("heardSignals");

    QTest::newRow("read-only") << true << 0;
    QTest::newRow("editable") << false << 3;
}

void SmallPlayersTest::textEditFocusAndClicks()
{
    QFETCH(bool, readOnly);
    QFETCH(int, heardSignals);
    TextEdit edit;
    edit.setReadOnly(readOnly);
    edit.resize(200, 100);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    int heard = 0;
    connect(&edit, &TextEdit::focusIn, this, [&heard] { ++heard; });
    connect(&edit, &TextEdit::focusOut, this, [&heard] { ++heard; });
    connect(&edit, &TextEdit::clicked, this, [&heard] { ++heard; });
    // Sent by hand, so the result does not hang on whether the window system gives the window
    // focus.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&edit, &in);
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(&edit, &out);
    QCOMPARE(heard, heardSignals);
}

void SmallPlayersTest::characterRects()
{
    TextEdit edit;
    edit.setDocumentMargin(8);
    edit.setPlainText(QStringLiteral("Wide"));
    edit.resize(300, 100);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QRectF untouched(1, 2, 3, 4);
    // Both positions lie outside: the text has a characterCount() of 5, its four letters and the
    // paragraph's end, so 4 is the last valid one. Such a call gives an empty rectangle and leaves
    // the line rectangle alone.
    QCOMPARE(edit.characterRect(-1, &untouched), QRectF(0, 0, 0, 0));
    QCOMPARE(edit.characterRect(edit.document()->characterCount(), &untouched), QRectF(0, 0, 0, 0));
    QCOMPARE(untouched, QRectF(1, 2, 3, 4));
    QRectF line;
    const QRectF first = edit.characterRect(0, &line);
    const QRectF second = edit.characterRect(1, nullptr);
    const QFontMetricsF metrics(edit.document()->defaultFont());
    // The rectangle is a caret of width 1 at the left edge of the character, so the width of W
    // shows up as the distance to the next one.
    QCOMPARE(first.width(), 1.0);
    QVERIFY(qAbs(first.height() - metrics.height()) <= 1);
    QVERIFY(qAbs(second.x() - first.x() - metrics.horizontalAdvance(QLatin1Char('W'))) < 1);
    QVERIFY(qAbs(line.width() - metrics.horizontalAdvance(QStringLiteral("Wide"))) < 1);
    QCOMPARE(line.top(), first.top());
}

QTEST_MAIN(SmallPlayersTest)
#include "tst_smallplayers.moc"
