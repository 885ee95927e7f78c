// Choice questions on a page read from XML, answered with the mouse through the view: the view
// that suits the options, one answer with its rightness and its sound on the real media
// engine, a rebuild from the chosen option, sound options playing one at a time, the picture
// grid writing the answer, and the sizes the layout settles at.
#include "choicefixture.h"

#include "exercises/audiochoiceitemwidget.h"
#include "exercises/audiochoicewidget.h"
#include "exercises/imagechoiceitemwidget.h"
#include "exercises/imagechoicewidget.h"
#include "exercises/textchoiceitemwidget.h"
#include "exercises/textchoicewidget.h"
#include "exercises/wavfilewriter.h"

#include "stage/textedit.h"

#include "base/logstream.h"
#include "enginemediaplayer.h"
#include "mediaengine.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>

using kivqplayer::AudioChoiceItemWidget;
using kivqplayer::AudioChoiceWidget;
using kivqplayer::ImageChoiceItemWidget;
using kivqplayer::ImageChoiceWidget;
using kivqplayer::TextChoiceItemWidget;
using kivqplayer::TextChoiceWidget;

namespace {

// The ids are small letters while the view labels the options with capitals, which lets a test
// tell an id from a label.
const QString kThreeTexts
    = textOption("a", "Red") + textOption("b", "Blue") + textOption("c", "Green");

QStringList letters(const TextChoiceWidget &view)
{
    QStringList texts;
    for (const TextChoiceItemWidget *item : view.items())
        texts << item->indexLabel()->text();
    return texts;
}

QList<bool> ticks(const TextChoiceWidget &view)
{
    QList<bool> checked;
    for (const TextChoiceItemWidget *item : view.items())
        checked << item->isChecked();
    return checked;
}

// A second overload is needed because the picture view's items are of another type than the text
// view's.
QList<bool> ticks(const ImageChoiceWidget &view)
{
    QList<bool> checked;
    for (const ImageChoiceItemWidget *item : view.items())
        checked << item->isChecked();
    return checked;
}

// False means the view is locked, which is how the tests read an answered question. It is also
// false for a view without items.
bool anyEnabled(const TextChoiceWidget &view)
{
    for (const TextChoiceItemWidget *item : view.items()) {
        if (item->isEnabled())
            return true;
    }
    return false;
}

// Two tenths of a second of silence, a sound the engine opens.
void writeSound(ViewedStage &stage, const QString &name)
{
    // Two channels at 44100 Hz. The data is 44100 * 4 / 5 = 35280 bytes, which at 4 bytes for a
    // stereo frame is 8820 frames, or 0.2 s.
    kivqplayer::WavFileWriter writer(stage.folder.filePath(name), 2, 44100);
    // In a helper a failing QVERIFY returns from the helper alone: the failure is recorded, but
    // the calling test runs on.
    QVERIFY(writer.open());
    writer.write(QByteArray(44100 * 4 / 5, '\0'));
    writer.close();
}

// The width the text would take unwrapped, in the editor's own font. It does not depend on how
// wide the editor is now, so the layout test can work out its expected values from it.
int oneLineWidth(const TextChoiceItemWidget &item)
{
    return QFontMetrics(item.textEdit()->font())
        .boundingRect(item.textEdit()->toPlainText())
        .width();
}

} // namespace

class ChoiceItemTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { kiv::MediaEngine::uninit(); }
    void viewFollowsTheFirstOption_data();
    void viewFollowsTheFirstOption();
    void oneAnswerWithItsSound_data();
    void oneAnswerWithItsSound();
    void missingSoundStillCounts();
    void rebuildShowsTheChoiceSilently();
    void soundOptionsPlayOneAtATime();
    void pictureTicksWriteTheAnswer();
    void contentPictureIsFitted_data();
    void contentPictureIsFitted();
    void longOptionsSettle_data();
    void longOptionsSettle();
};

void ChoiceItemTest::initTestCase()
{
    kivqplayer::registerExerciseItems();
    QVERIFY(kiv::MediaEngine::init(QString()));
    // A view whose sound file is missing has no feedback player, so a missing file is reported
    // here before the answer tests trip over it.
    QVERIFY(QFile::exists(TextChoiceWidget::feedbackSoundPath(true)));
}

void ChoiceItemTest::viewFollowsTheFirstOption_data()
{
    QTest::addColumn<QString>("options");
    // -1 keeps the type read from the XML; another value replaces the first option's type.
    QTest::addColumn<int>("forceType");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("letters");

    QTest::newRow("text") << kThreeTexts << -1 << "kivqplayer::TextChoiceWidget"
                          << QStringList { "A", "B", "C" };
    // The first option decides for the whole question.
    QTest::newRow("sound") << soundOption("a", "snd") + textOption("b", "Blue") << -1
                           << "kivqplayer::AudioChoiceWidget" << QStringList { "", "" };
    QTest::newRow("picture") << pictureOption("a", "pic") + textOption("b", "Blue") << -1
                             << "kivqplayer::ImageChoiceWidget" << QStringList();
    // An empty view name means that no content view is expected: neither a type without a view nor
    // an empty option list gets one.
    QTest::newRow("other type") << kThreeTexts << 5 << QString() << QStringList();
    QTest::newRow("no options") << QString() << -1 << QString() << QStringList();
}

void ChoiceItemTest::viewFollowsTheFirstOption()
{
    QFETCH(QString, options);
    QFETCH(int, forceType);
    QFETCH(QString, view);
    QFETCH(QStringList, letters);

    ChoiceStage choice(options, "a");
    // The type has to change before showInView, as the view is chosen from the options when the
    // page is shown.
    if (forceType >= 0)
        choice.question().GetOptionAt(0)->SetType(forceType);
    choice.stage->showInView();
    QVERIFY(choice.item());
    // A choice question covers its page.
    QCOMPARE(choice.item()->choiceWidget()->size(), QSize(1280, 720));
    kivqplayer::ChoiceExerciseContentWidget *content
        = choice.item()->choiceWidget()->contentWidget();
    // A missing content view is turned into an empty string, so the rows without a view pass
    // through the same comparison.
    QCOMPARE(content ? QString(content->metaObject()->className()) : QString(), view);
    // The sound view derives from the text view and is checked here too, which is why its row
    // expects an empty letter for each option. The picture view is not, so its list of letters
    // goes unused.
    if (auto *text = choice.view<TextChoiceWidget>()) {
        QCOMPARE(::letters(*text), letters);
        QCOMPARE(text->minimumSizeHint().width(), 800);
        // The hint follows the text but has a floor of 83: a document 50 high gives 76 and so 83,
        // one 100 high gives 126.
        for (const TextChoiceItemWidget *item : text->items())
            QCOMPARE(item->minimumSizeHint(),
                     QSize(380, qMax(item->textEdit()->documentSize().height() + 26, 83)));
    }
}

void ChoiceItemTest::oneAnswerWithItsSound_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QList<bool>>("ticked");

    QTest::newRow("right") << "b" << 1 << true << QList<bool> { false, true, false };
    // After a wrong answer two boxes are ticked: the clicked option and the right one, here c and
    // b.
    QTest::newRow("wrong") << "b" << 2 << false << QList<bool> { false, true, true };
    // No option has an empty id, so any click is wrong and there is no right option to tick beside
    // the clicked one.
    QTest::newRow("empty answer") << "" << 0 << false << QList<bool> { true, false, false };
    // Answers name options by id: neither a letter nor an index out of range is one.
    QTest::newRow("answer no option has")
        << "B" << 1 << false << QList<bool> { false, true, false };
    QTest::newRow("index out of range") << "7" << 0 << false << QList<bool> { true, false, false };
}

// One click has to do all of this together: emit the signal once, store the chosen id, tick the
// boxes, lock the options and start the sound that matches the result.
void ChoiceItemTest::oneAnswerWithItsSound()
{
    QFETCH(QString, answer);
    QFETCH(int, clicked);
    QFETCH(bool, right);
    QFETCH(QList<bool>, ticked);

    ChoiceStage choice(kThreeTexts, answer);
    choice.stage->showInView();
    auto *view = choice.view<TextChoiceWidget>();
    QVERIFY(view);
    // The spy has to exist before the click to catch the signal, whose first argument tells
    // whether the answer was right.
    QSignalSpy answers(&choice.stage->scene, &kivqplayer::PageGraphicsScene::choiceItemClicked);
    choice.click(view->items().at(clicked)->checkBox());
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.at(0).at(0).toBool(), right);
    QCOMPARE(choice.question().GetChoicedId(), choice.question().GetOptionAt(clicked)->GetId());
    QCOMPARE(ticks(*view), ticked);
    QVERIFY(!anyEnabled(*view));
    QVERIFY(view->feedbackPlayer());
    QVERIFY(view->feedbackPlayer()->holdsMedium(TextChoiceWidget::feedbackSoundPath(right),
                                                QString(), QByteArray()));
    // The engine loads the sound in its own time, so the status is polled for up to 5 seconds. The
    // comparison accepts Loaded and any state ordered after it, since playing may already have
    // moved on.
    QTRY_COMPARE_WITH_TIMEOUT(
        view->feedbackPlayer()->mediaStatus() >= kiv::EngineMediaPlayer::Loaded, true, 5000);

    // Locked: another option's check box changes nothing.
    choice.click(view->items().at((clicked + 1) % 3)->checkBox());
    // The second click went to the next option, wrapping from the last to the first: after 2 comes
    // (2 + 1) % 3 = 0. Signal count, ticks and chosen id must be as the first click left them.
    QCOMPARE(answers.size(), 1);
    QCOMPARE(ticks(*view), ticked);
    QCOMPARE(choice.question().GetChoicedId(), choice.question().GetOptionAt(clicked)->GetId());
}

// Without its sound file a wrong answer is still counted and stored; only the player is left out
// and one line is logged.
void ChoiceItemTest::missingSoundStillCounts()
{
    const QString path = TextChoiceWidget::feedbackSoundPath(false);
    QVERIFY(QFile::rename(path, path + ".away"));
    // The guard puts the file back on every way out, including the early return of a failed check;
    // otherwise later tests that answer wrongly would find no sound.
    const auto restore = qScopeGuard([&] { QFile::rename(path + ".away", path); });
    QStringList lines;
    kivqbase::installLogHandler(
        kivqbase::LogHandler([&lines](int, const QString &text) { lines << text; }));
    // Declared after the list of lines and so destroyed before it: the handler, which holds a
    // reference to the list, is gone by the time the list is.
    const auto quiet = qScopeGuard([] { kivqbase::installLogHandler(kivqbase::LogHandler()); });

    ChoiceStage choice(kThreeTexts, "a");
    choice.stage->showInView();
    auto *view = choice.view<TextChoiceWidget>();
    QSignalSpy answers(&choice.stage->scene, &kivqplayer::PageGraphicsScene::choiceItemClicked);
    choice.click(view->items().at(2)->checkBox());
    QCOMPARE(answers.size(), 1);
    QCOMPARE(choice.question().GetChoicedId(), std::string("c"));
    QVERIFY(!view->feedbackPlayer());
    // The whole list is compared, so an additional log line would fail the test as well.
    QCOMPARE(lines, QStringList { QStringLiteral("can not find mp3 file: \"%1\"").arg(path) });
}

void ChoiceItemTest::rebuildShowsTheChoiceSilently()
{
    ChoiceStage choice(kThreeTexts, "a");
    // Set before the view exists, so the view has to take its state from the stored id and not
    // from a click.
    choice.question().SetChoicedId("b");
    choice.stage->showInView();
    auto *view = choice.view<TextChoiceWidget>();
    QVERIFY(view);
    QVERIFY(view->isAnswered());
    // The stored choice b is wrong and the answer is a, so both are ticked, the same picture a
    // wrong click leaves.
    QCOMPARE(ticks(*view), (QList<bool> { true, true, false }));
    QVERIFY(!anyEnabled(*view));
    QVERIFY(!view->feedbackPlayer());
    // The chosen option is ticked but not selected, and no feedback player is made: showing an old
    // answer must not look or sound like giving it again.
    QVERIFY(!view->items().at(1)->isSelected());
}

void ChoiceItemTest::soundOptionsPlayOneAtATime()
{
    ChoiceStage choice(soundOption("a", "snd") + soundOption("b", "snd") + soundOption("c", "gone"),
                       "a");
    // Only "snd" gets a file. The third option's resource "gone" has none, and the view must still
    // come up with it.
    writeSound(*choice.stage, "snd.wav");
    choice.stage->showInView();
    auto *view = choice.view<AudioChoiceWidget>();
    QVERIFY(view);
    // items() is declared with the text item type; the cast is needed to reach the play button and
    // the playing state.
    auto *second = static_cast<AudioChoiceItemWidget *>(view->items().at(1));
    QSignalSpy answers(&choice.stage->scene, &kivqplayer::PageGraphicsScene::choiceItemClicked);
    // In this view the play button both answers the question and starts the option's sound.
    choice.click(second->playButton());
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.at(0).at(0).toBool(), false);
    QCOMPARE(choice.question().GetChoicedId(), std::string("b"));
    QVERIFY(!anyEnabled(*view));
    QCOMPARE(view->currentPlayingIndex(), 1);
    QVERIFY(second->isPlaying());
    // The feedback sound has a player of its own, so it can be held while the option is still
    // marked as playing.
    QVERIFY(view->feedbackPlayer()->holdsMedium(TextChoiceWidget::feedbackSoundPath(false),
                                                QString(), QByteArray()));

    // One option sound at a time, by the view's own play.
    view->play(0);
    // play() works although the options are locked by the answer, and the mark moves from option 1
    // to option 0.
    QCOMPARE(view->currentPlayingIndex(), 0);
    QVERIFY(!second->isPlaying());
    QVERIFY(view->optionPlayer()->holdsMedium(
        choice.stage->element(7)->resourceAbsoluteAddress("snd"), QString(), QByteArray()));

    // Another player beginning takes the mark off.
    kiv::EngineMediaPlayer other;
    other.notifyOtherBeginToPlay();
    // -1 means that no option is playing. The notice came from a player the view does not own.
    QCOMPARE(view->currentPlayingIndex(), -1);
}

void ChoiceItemTest::pictureTicksWriteTheAnswer()
{
    QString options;
    for (const char *id : { "p", "q", "r", "s", "t" })
        options += pictureOption(id, "pic");
    ChoiceStage choice(options, "r", "<audio res=\"snd\" enabled=\"true\"/>");
    choice.stage->writePicture("pic", QSize(160, 180));
    choice.stage->showInView();
    auto *view = choice.view<ImageChoiceWidget>();
    QVERIFY(view);
    // Before any click the tick shows the answer stored in the question, here "r" at index 2; no
    // chosen id is involved.
    QCOMPARE(ticks(*view), (QList<bool> { false, false, true, false, false }));
    QCOMPARE(view->minimumSizeHint().height(),
             view->questionEdit()->documentSize().height()
                 + view->answerEdit()->documentSize().height() + 440 + 256);
    // Five pictures take two rows of four: the fifth lies below the fourth and lines up with the
    // first.
    QVERIFY(view->items().at(4)->y() > view->items().at(3)->y());
    QCOMPARE(view->items().at(4)->x(), view->items().at(0)->x());

    QSignalSpy answers(&choice.stage->scene, &kivqplayer::PageGraphicsScene::choiceItemClicked);
    choice.click(view->items().at(1)->checkBox());
    // Ticking one picture unticks the one before it, so at most one is the answer.
    QCOMPARE(ticks(*view), (QList<bool> { false, true, false, false, false }));
    QCOMPARE(choice.question().GetAnswer(), std::string("q"));
    QCOMPARE(view->highlightedItem(), view->items().at(1));
    choice.click(view->items().at(1)->checkBox());
    // A click on the ticked box takes the tick away and leaves the question with an empty answer.
    QCOMPARE(choice.question().GetAnswer(), std::string());
    // A click on a picture only highlights it.
    choice.click(view->items().at(3)->imageLabel());
    QCOMPARE(view->highlightedItem(), view->items().at(3));
    QCOMPARE(choice.question().GetAnswer(), std::string());
    // Ticking in this view edits the question and does not answer it, so the answer signal stays
    // silent throughout.
    QVERIFY(answers.isEmpty());
}

// The label is the shown picture plus 18 each way. A wide picture is cut down to 207 across: 600 x
// 400 gives 400 * 207 / 600 = 138. A tall one is cut down to 374 high: 100 x 800 gives 100 * 374 /
// 800 = 46.75, kept as 46. A small one is not enlarged.
void ChoiceItemTest::contentPictureIsFitted_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("label");
    QTest::addColumn<QSize>("shown");

    QTest::newRow("wide") << QSize(600, 400) << QSize(225, 156) << QSize(207, 138);
    QTest::newRow("tall") << QSize(100, 800) << QSize(64, 392) << QSize(46, 374);
    QTest::newRow("small") << QSize(50, 30) << QSize(68, 48) << QSize(50, 30);
    // An invalid size stands for no picture file: nothing is shown, but the label stays visible at
    // its bare 18 x 18.
    QTest::newRow("unreadable") << QSize() << QSize(18, 18) << QSize(0, 0);
}

void ChoiceItemTest::contentPictureIsFitted()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, label);
    QFETCH(QSize, shown);

    ChoiceStage choice(kThreeTexts, "a", "<image res=\"pic\" enabled=\"true\"/>");
    if (picture.isValid())
        choice.stage->writePicture("pic", picture);
    choice.stage->showInView();
    auto *view = choice.view<TextChoiceWidget>();
    QVERIFY(view);
    QVERIFY(view->imageLabel()->isVisible());
    QCOMPARE(view->imageLabel()->size(), label);
    QCOMPARE(view->imageLabel()->pixmap(Qt::ReturnByValue).size(), shown);
}

void ChoiceItemTest::longOptionsSettle_data()
{
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("hostWidth");

    QTest::newRow("short") << 6 << 1200;
    QTest::newRow("over one line") << 60 << 1200;
    QTest::newRow("2000 characters") << 2000 << 1200;
    QTest::newRow("2000 characters, narrow host") << 2000 << 700;
}

void ChoiceItemTest::longOptionsSettle()
{
    QFETCH(int, characters);
    QFETCH(int, hostWidth);

    // One copy more than the division gives, then cut to length: 60 characters take 13 copies, 65
    // characters, cut to 60. For 6 it is "word w".
    const QString text = QString("word ").repeated(characters / 5 + 1).left(characters);
    ChoiceStage choice(textOption("a", text) + textOption("b", "Blue"), "a");
    choice.stage->showInView();
    auto *view = choice.view<TextChoiceWidget>();
    QVERIFY(view);
    // Resized after the page is shown, so the options have to settle again at the new width.
    choice.item()->choiceWidget()->resize(hostWidth, 720);
    // An option is lengthy when its text on one line is wider than 199. This is worked out apart
    // from the view, so it can be held against what the view decides.
    const bool lengthy = oneLineWidth(*view->items().at(0)) > 199;
    // Every layout has run once the events are handled; nothing goes on changing after that.
    QTRY_VERIFY(view->items().at(0)->textEdit()->width() > 0);
    // The wait above ends as soon as the editor has some width, which may be halfway through the
    // layout; this handles the events still queued.
    QCoreApplication::processEvents();
    for (const TextChoiceItemWidget *item : view->items()) {
        const int editorWidth = item->textEdit()->width();
        // 50 for the first line and 50 for each further editor width the text fills. With an
        // editor 200 wide, a text of 450 gives 449 / 200 = 2 and so 150. The - 1 keeps a text of
        // exactly 200 on one line.
        QCOMPARE(item->textEdit()->height(), 50 + 50 * ((oneLineWidth(*item) - 1) / editorWidth));
        // Checked for both items: the short "Blue" takes the wide form as well once the other
        // option is lengthy.
        QCOMPARE(item->width() >= TextChoiceItemWidget::kLengthyWidth, lengthy);
    }
    QCOMPARE(view->isLengthy(), lengthy);
    // The height stays bounded even with 2000 characters in the narrow host.
    QVERIFY(view->height() <= 600);

    // Across 744 and back: the items follow without a loop.
    for (int width : { 743, 745, 380, 744 }) {
        // 743 and 745 lie on either side of the limit. The events are handled after each step so
        // that the item reacts to one width before it gets the next; a layout that kept triggering
        // itself would show up here.
        view->items().at(1)->resize(width, 83);
        QCoreApplication::processEvents();
    }
    // The last width was 744, so the limit itself counts as lengthy, whatever the text: this
    // option is the short "Blue".
    QCOMPARE(view->items().at(1)->isItemLengthy(), true);
}

QTEST_MAIN(ChoiceItemTest)
#include "tst_choiceitem.moc"
