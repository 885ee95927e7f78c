// The editing handlers of the choice views, which change only the document and the view: the
// question's sound and picture switched off and on, the random flag, and the picture grid put
// back in order from a position with its option ids renumbered; and the blank-filling view,
// which shows nothing.
#include "choicefixture.h"

#include "exercises/blankfillingwidget.h"
#include "exercises/imagechoiceitemwidget.h"
#include "exercises/imagechoicewidget.h"
#include "exercises/textchoicewidget.h"

#include "stage/audioplayerwidget.h"

#include "mediaengine.h"

#include <QGridLayout>
#include <QLabel>

using kivqplayer::ChoiceExerciseContentWidget;
using kivqplayer::ImageChoiceWidget;
using kivqplayer::TextChoiceWidget;

namespace {

// These go into the question itself and start enabled, so switching off has a resource name and a
// flag to clear.
const QString kSound = QStringLiteral("<audio res=\"snd\" enabled=\"true\"/>");
const QString kPicture = QStringLiteral("<image res=\"pic\" enabled=\"true\"/>");

// The options share the resource "pic" and differ in their ids alone, whose order in the list
// becomes the option order.
QString pictures(const QStringList &ids)
{
    QString options;
    for (const QString &id : ids)
        options += pictureOption(id, "pic");
    return options;
}

// Reads the ids from the document rather than the view, so a comparison shows what an edit wrote
// to the question.
QStringList optionIds(const kiv::ElementChoiceExercise &question)
{
    QStringList ids;
    for (int i = 0; i < question.GetOptionCount(); ++i)
        ids << QString::fromStdString(question.GetOptionAt(i)->GetId());
    return ids;
}

} // namespace

class ChoiceEditingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Pairs with the init in initTestCase: the engine stays up across the tests, and each stage
    // lives and dies inside one test function.
    void cleanupTestCase() { kiv::MediaEngine::uninit(); }
    void questionSoundSwitches_data();
    void questionSoundSwitches();
    void randomFlagFollowsTheBox();
    void questionPictureSwitches();
    void gridIsPutBackFromAPosition();
    void blankFillingShowsNothing();
};

void ChoiceEditingTest::initTestCase()
{
    kivqplayer::registerExerciseItems();
    QVERIFY(kiv::MediaEngine::init(QString()));
}

// Both rows run the same steps, since the handler has to work for a view of text options and for
// one of pictures.
void ChoiceEditingTest::questionSoundSwitches_data()
{
    QTest::addColumn<QString>("options");
    QTest::newRow("text view") << textOption("a", "Red") + textOption("b", "Blue");
    QTest::newRow("picture view") << pictures({ "a", "b" });
}

void ChoiceEditingTest::questionSoundSwitches()
{
    QFETCH(QString, options);
    ChoiceStage choice(options, "a", kSound);
    choice.stage->showInView();
    ChoiceExerciseContentWidget *view = choice.item()->choiceWidget()->contentWidget();
    auto *player = view->findChild<kivqplayer::AudioPlayerWidget *>("audio_widget");
    QVERIFY(player && player->isVisible());
    QVERIFY(!player->mediaUrl().isEmpty());
    // Measured while the player shows: the height has to drop below this when the sound is off and
    // return to exactly this when it is on again.
    const int withSound = view->height();

    view->onAudioTitleStateChanged(Qt::Unchecked);
    QVERIFY(!player->isVisible());
    QVERIFY(player->mediaUrl().isEmpty());
    // Switching off clears the resource name as well as the flag, and the player's address goes
    // with them.
    QCOMPARE(choice.question().GetContentAudioRes(), std::string());
    QVERIFY(!choice.question().IsContentAudioResEnabled());
    QVERIFY(view->height() < withSound);

    view->onAudioTitleStateChanged(Qt::Checked);
    QVERIFY(player->isVisible());
    QVERIFY(choice.question().IsContentAudioResEnabled());
    QCOMPARE(view->height(), withSound);
}

void ChoiceEditingTest::randomFlagFollowsTheBox()
{
    ChoiceStage choice(textOption("a", "Red"), "a");
    choice.stage->showInView();
    ChoiceExerciseContentWidget *view = choice.item()->choiceWidget()->contentWidget();
    view->onRandomStateChanged(Qt::Checked);
    QVERIFY(choice.question().GetRandom());
    // Only a full check counts as on. The partial state comes after Checked, so the flag has to
    // fall from true to false rather than merely stay unset.
    view->onRandomStateChanged(Qt::PartiallyChecked);
    QVERIFY(!choice.question().GetRandom());
}

void ChoiceEditingTest::questionPictureSwitches()
{
    ChoiceStage choice(textOption("a", "Red") + textOption("b", "Blue"), "a", kPicture);
    choice.stage->writePicture("pic", QSize(600, 400));
    choice.stage->showInView();
    auto *view = choice.view<TextChoiceWidget>();
    QVERIFY(view);
    QLabel *label = view->imageLabel();
    // The fitted size before any edit: 600 x 400 shrinks to 207 x 138, and the label adds 18 each
    // way, giving 225 x 156.
    QCOMPARE(label->size(), QSize(225, 156));

    view->onImageTitleStateChanged(Qt::Checked);
    QVERIFY(label->isVisible());
    // The handler gives the label a full square in place of the fitted size, so the height goes
    // from 156 to 225.
    QCOMPARE(label->size(), QSize(225, 225));
    QVERIFY(choice.question().IsContentImageResEnabled());

    view->onImageTitleStateChanged(Qt::Unchecked);
    QVERIFY(!label->isVisible());
    QVERIFY(label->pixmap(Qt::ReturnByValue).isNull());
    // Equal minimum and maximum pin the label at the square even while it is hidden and holds no
    // picture.
    QCOMPARE(label->minimumSize(), QSize(225, 225));
    QCOMPARE(label->maximumSize(), QSize(225, 225));
    QCOMPARE(choice.question().GetContentImageRes(), std::string());
    QVERIFY(!choice.question().IsContentImageResEnabled());
}

// The grid has four columns, so position 4 belongs at row 1, column 0 and position 5 at row 1,
// column 1.
void ChoiceEditingTest::gridIsPutBackFromAPosition()
{
    ChoiceStage choice(pictures({ "p", "q", "r", "s", "t", "u" }), "t");
    choice.stage->showInView();
    auto *view = choice.view<ImageChoiceWidget>();
    QVERIFY(view);
    auto *grid = view->findChild<QGridLayout *>();
    QVERIFY(grid);
    // An edit left the fifth picture out of its place.
    QWidget *fifth = view->items().at(4);
    grid->removeWidget(fifth);
    // Row 3, column 3 is a cell that six pictures in rows of four never reach, so the item can
    // only get back by being laid out again.
    grid->addWidget(fifth, 3, 3);
    // Gives the column as x and the row as y. An item that is not in the grid comes out as (-1,
    // -1), because getItemPosition leaves the values alone for an index of -1.
    const auto place = [grid](QWidget *item) {
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(item), &row, &column, &rows, &columns);
        return QPoint(column, row);
    };

    view->relayoutWidgets(2);
    QCOMPARE(place(fifth), QPoint(0, 1));
    QCOMPARE(place(view->items().at(5)), QPoint(1, 1));
    // Position 1 lies before the start of the relayout and keeps its cell.
    QCOMPARE(place(view->items().at(1)), QPoint(1, 0));
    // From position 2 on, an option's id becomes its index in the list; "p" and "q" lie before
    // that and keep theirs.
    QCOMPARE(optionIds(choice.question()), (QStringList { "p", "q", "2", "3", "4", "5" }));
    // The ticked fifth picture's option is the answer under its new id.
    QCOMPARE(choice.question().GetAnswer(), std::string("4"));
}

void ChoiceEditingTest::blankFillingShowsNothing()
{
    ChoiceStage choice(textOption("a", "Red"), "a");
    QWidget parent;
    kivqplayer::BlankFillingWidget view(&parent);
    // The model is a real question with an option, so the view stays empty although there is
    // something to show.
    view.setModel(choice.stage->element(7));
    // A layout or a helper object would be listed among the children too, so this covers more than
    // child widgets.
    QVERIFY(view.children().isEmpty());
    QVERIFY(!view.layout());
    // The name comes from the class's own meta-object; without Q_OBJECT in the class the base
    // class's name would be reported.
    QCOMPARE(view.metaObject()->className(), "kivqplayer::BlankFillingWidget");
}

// The test class is declared in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(ChoiceEditingTest)
#include "tst_choiceediting.moc"
