// The learning records through the real store: a sample courseware with every recorded kind
// taken, saved, loaded and applied to a fresh opening; the publish-time rule; the older files
// and when they count; stored variables, which are never evaluated; the story a record goes
// to; and records of a kind the element no longer has.
#include "recordsfixture.h"

#include "runtime/checkboxelement.h"
#include "runtime/dragdropexercise.h"
#include "runtime/dynamicpanelelement.h"
#include "runtime/inputtextelement.h"
#include "runtime/layer.h"
#include "runtime/oralcontrolelement.h"
#include "runtime/radiobuttonelement.h"
#include "runtime/story.h"
#include "runtime/textelement.h"
#include "runtime/widgetelement.h"
#include "runtime/widgetrecords.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace kivqplayer;

namespace {

// Opens sample coursewares against a CoursewareStorage in a temporary folder, changes recorded
// state, saves it with keep() and checks what restore() brings back in another opening. Some tests
// skip the saving half and put a handmade JSON document into the store, or an older file into the
// folder, to reach cases that a normal save would not produce. Page, element and variable ids
// refer to records.xml or to the XML built by storiesXml, so a change there has to be matched
// here. Each data row gets a new folder and store.
const QString kUser = QStringLiteral("u7");
// The user id comes last in the store's key but first in the names of the older files, as in
// u7_c1_learning_records.json.
const QString kKey = QStringLiteral("c1_u7");

// Gives null when the element is of another kind. The callers use the result at once, so the ids
// they pass must belong to elements of that kind in the fixture.
template<typename Kind> Kind *as(Element *element)
{
    return dynamic_cast<Kind *>(element);
}

// Stored layers of which layer 1 moves text 101 to x.
QJsonArray layersMoving(int x)
{
    const QJsonObject element {
        { "type", "text" }, { "id", 101 }, { "x", x }, { "visible", true }
    };
    return QJsonArray { QJsonObject { { "id", 1 }, { "elements", QJsonArray { element } } } };
}

// A stored document of one story whose page 10 moves text 101 to x.
QJsonObject documentMoving(int x)
{
    const QJsonObject page { { "id", 10 }, { "layers", layersMoving(x) } };
    const QJsonObject story { { "id", 1 }, { "pages", QJsonArray { page } } };
    // A page count of 2 differs from the 0 of an opening without records, so tests can tell
    // whether the document was applied.
    return QJsonObject { { "stories", QJsonArray { story } }, { "learnedPageCount", 2 } };
}

// Gives the document as text, since insertLearningRecords takes a string and not a JSON object.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A courseware of the given stories in order, the k-th on its own page 10 + k with text 101.
QString storiesXml(const QList<int> &storyIds)
{
    // For the ids { 1, 2 } this gives story 1 on page 10 and story 2 on page 11. The text carries
    // no position, so its recorded x stays 0 unless a record moves it.
    QString pages;
    QString stories;
    for (int k = 0; k < storyIds.size(); ++k) {
        pages += QStringLiteral(
                     "<normalPage id=\"%1\" startTime=\"00:00.000\" endTime=\"00:10.000\" "
                     "number=\"1\" recordLeavingStateEnabled=\"true\"><slideLayers><slideLayer "
                     "id=\"1\" isBaseLayer=\"true\" visible=\"true\"><elements><text id=\"101\">"
                     "<style/></text></elements></slideLayer></slideLayers></normalPage>")
                     .arg(10 + k);
        stories += QStringLiteral("<story id=\"%1\"><page ref=\"%2\" startTime=\"00:00.000\" "
                                  "endTime=\"00:10.000\"/></story>")
                       .arg(storyIds.at(k))
                       .arg(10 + k);
    }
    // The two-argument arg() fills both places in one pass, so text already inserted is not
    // searched for place markers again.
    return QStringLiteral("<kiv><courseware versionName=\"1.6\"><style width=\"1280\" "
                          "height=\"720\"/><chapters><chapter><pages>%1</pages></chapter>"
                          "</chapters><stories>%2</stories></courseware></kiv>")
        .arg(pages, stories);
}

// A stored story that moves text 101 of pages 10 and 11 to x.
QJsonObject storyMoving(int storyId, int x)
{
    // The record covers both pages, so the x a page ends up with depends on which stored story its
    // own story is matched with, and not on which page that record happens to hold.
    QJsonArray pages;
    for (int page : { 10, 11 }) {
        pages.append(QJsonObject { { "id", page }, { "layers", layersMoving(x) } });
    }
    return QJsonObject { { "id", storyId }, { "pages", pages } };
}

// Replaces the content of a file that already exists, which olderLearningRecordFile relies on.
// QVERIFY returns without a value on failure, so helpers that use it have to be void.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One entry of the older score file in 17 bytes, numbers in big-endian order: the key in bytes 0
// to 7, the total in 8 to 11, the correct answers in 12 to 15 and the done flag in byte 16. For
// the key 201 the first seven bytes are 0 and the eighth is 0xC9.
QByteArray scoreRecord(qint64 key, qint32 total, qint32 correct, bool done)
{
    QByteArray bytes(17, '\0');
    qToBigEndian<qint64>(key, bytes.data());
    qToBigEndian<qint32>(total, bytes.data() + 8);
    qToBigEndian<qint32>(correct, bytes.data() + 12);
    bytes[16] = done ? 1 : 0;
    return bytes;
}

} // namespace

class LearningRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyKindRoundTrips();
    void onlyKeptPagesAreRecorded();
    void publishTime_data();
    void publishTime();
    void reportDurationsDefaultToTheTotals();
    void documentThatIsNoObject();
    void olderLearningRecordFile();
    void olderWidgetScoreFile_data();
    void olderWidgetScoreFile();
    void unsafeIdsReadNoOlderFile();
    void storedVariables_data();
    void storedVariables();
    void storyOfTheRecord_data();
    void storyOfTheRecord();
    void recordOfAnotherKind();

private:
    // Puts the document under kKey, where a later restore(kUser) looks for it.
    void store(const QJsonObject &document);

    QTemporaryDir *m_dir = nullptr;
    CoursewareStorage *m_store = nullptr;
};

// Runs before each data row too, so no row sees what an earlier one stored.
void LearningRecordsTest::init()
{
    m_dir = new QTemporaryDir;
    m_store = new CoursewareStorage;
    QVERIFY(m_store->open(m_dir->filePath("kivplayer.dat")));
}

// The store goes first because its file lies in the temporary folder, which is removed along with
// m_dir.
void LearningRecordsTest::cleanup()
{
    delete m_store;
    delete m_dir;
}

void LearningRecordsTest::store(const QJsonObject &document)
{
    QVERIFY(m_store->insertLearningRecords(kKey, compact(document)));
}

void LearningRecordsTest::everyKindRoundTrips()
{
    {
        // The inner block ends this opening before the second one starts, so what the second one
        // shows can only have come through the store.
        OpenCourseware first(m_store, fixtureText("records.xml"));
        Element *text = first.element(10, 101);
        text->recordedVisible = true;
        // The fractions are there to show what a save does to positions: 12.9 comes back as 12 and
        // -3.7 as -3, cut toward zero and not rounded down.
        text->recordedX = 12.9;
        text->recordedY = -3.7;
        text->recordedWidth = 310;
        text->recordedHeight = 70;
        text->recordedRotation = 15;
        text->recordedAlpha = 40;
        as<TextElement>(text)->setRecordedHtml("<p>Done</p>");
        as<TextElement>(text)->recordedFillEffectIds = { 7, 9 };
        as<InputTextElement>(first.element(10, 102))->recordedText = "typed \"x\"";
        as<RadioButtonElement>(first.element(10, 103))->setRecordedChecked(true);
        as<CheckBoxElement>(first.element(10, 104))->setRecordedChecked(true);
        as<OralControlElement>(first.element(10, 105))->recordedResult
            = { 80, 70, 60, 50, "<b>good</b>", "/answers/105.mp3" };
        as<DynamicPanelElement>(first.element(10, 106))->recordedPanel = "more";
        first.element(10, 108)->recordedAlpha = 25;
        // Element 111 is reached through its parent 110 and set to 25 as 108 is, so that the
        // checks below can tell the kept depth from the one that is not.
        first.element(10, 110)->childById(111)->recordedAlpha = 25;
        first.element(10, 109)->recordedState = "done";
        Page *page = first.courseware.pageById(10);
        // Without this flag page 10 would be left out of the saved document, as
        // onlyKeptPagesAreRecorded shows.
        page->recordsSaved = true;
        page->answered = true;
        page->setCurrentProhibitSkip(true);
        page->layerAt(1)->recordedVisible = false;
        DragDropExercise *exercise = page->layerAt(0)->exercise();
        exercise->inputs.insert(103, { { 108, QPointF(1.5, 2.25) }, { 109, QPointF(-4, 8) } });
        exercise->submitted = true;
        WidgetScore score;
        score.total = 4;
        score.correct = 3;
        score.fcorrect = 2;
        as<WidgetElement>(first.element(20, 201))->done(score);
        // Quotes, a backslash and a line break have to survive both the JSON escaping and the way
        // back into a script string.
        first.interpreter.setVariableValue(1, QScriptValue("say \"hi\"\\\nbye"));
        first.interpreter.setVariableValue(2, QScriptValue(3));
        first.interpreter.setVariableValue(3, QScriptValue(true));
        // Variable 4 is not persistent: the 9 must not come back, and the second opening has to
        // show its start value 1.
        first.interpreter.setVariableValue(4, QScriptValue(9));
        first.records.load(kUser, first.courseware);
        // The counters are set after load(), because reading records can reset them;
        // documentThatIsNoObject shows a page count of 9 falling to 0.
        first.records.learnedPageCount = 3;
        // Above 2147483647, so the duration has to stay a 64-bit number all the way through.
        first.records.totalPlayDuration = Q_INT64_C(3000000000);
        first.records.totalStudyDuration = 90000;
        first.records.reportPlayDuration = 60000;
        first.records.reportStudyDuration = 50000;
        first.records.setArrivedSummaryPage(true);
        first.keep();
    }

    // An opening that is never restored. It supplies the authored alpha with which the grandchild
    // is compared, so that value need not be repeated here.
    const OpenCourseware fresh(nullptr, fixtureText("records.xml"));
    OpenCourseware second(m_store, fixtureText("records.xml"));
    QVERIFY(second.restore(kUser));
    QCOMPARE(second.records.learnedPageCount, 3);
    QCOMPARE(second.records.totalPlayDuration, Q_INT64_C(3000000000));
    QCOMPARE(second.records.totalStudyDuration, Q_INT64_C(90000));
    QCOMPARE(second.records.reportPlayDuration, Q_INT64_C(60000));
    QCOMPARE(second.records.reportStudyDuration, Q_INT64_C(50000));
    QVERIFY(second.records.hasArrivedSummaryPage());

    Element *text = second.element(10, 101);
    QVERIFY(text->recordedVisible);
    QCOMPARE(text->recordedX, 12.0);
    QCOMPARE(text->recordedY, -3.0);
    QCOMPARE(text->recordedWidth, 310);
    QCOMPARE(text->recordedHeight, 70);
    QCOMPARE(text->recordedRotation, 15);
    QCOMPARE(text->recordedAlpha, 40);
    QCOMPARE(as<TextElement>(text)->recordedHtml(), QString("<p>Done</p>"));
    QCOMPARE(as<TextElement>(text)->recordedFillEffectIds, QList<int>({ 7, 9 }));
    QCOMPARE(as<InputTextElement>(second.element(10, 102))->recordedText, QString("typed \"x\""));
    QVERIFY(as<RadioButtonElement>(second.element(10, 103))->recordedChecked());
    QVERIFY(as<CheckBoxElement>(second.element(10, 104))->recordedChecked());
    const OralResult oral = as<OralControlElement>(second.element(10, 105))->recordedResult;
    QCOMPARE(QList<int>({ oral.score, oral.pronunciation, oral.fluency, oral.integrity }),
             QList<int>({ 80, 70, 60, 50 }));
    QCOMPARE(oral.content, QString("<b>good</b>"));
    QCOMPARE(oral.filePath, QString("/answers/105.mp3"));
    auto *panel = as<DynamicPanelElement>(second.element(10, 106));
    // Restoring sets the panel in use as well as the recorded one; the states of element 109 are
    // checked for the same pair.
    QCOMPARE(panel->currentPanel(), QString("more"));
    QCOMPARE(panel->recordedPanel, QString("more"));
    // A group's direct child is kept, its grandchild is not.
    QCOMPARE(second.element(10, 108)->recordedAlpha, 25);
    QCOMPARE(second.element(10, 110)->childById(111)->recordedAlpha,
             fresh.element(10, 110)->childById(111)->recordedAlpha);
    QCOMPARE(second.element(10, 109)->currentState, QString("done"));
    QCOMPARE(second.element(10, 109)->recordedState, QString("done"));

    Page *page = second.courseware.pageById(10);
    QVERIFY(page->recordsSaved);
    QVERIFY(page->answered);
    QVERIFY(page->currentProhibitSkip());
    QVERIFY(page->layerAt(0)->recordedVisible);
    QVERIFY(!page->layerAt(1)->recordedVisible);
    // For a layer, restoring changes the recorded visibility alone: the current one is still true
    // although the record says hidden.
    QVERIFY(page->layerAt(1)->currentVisible());
    const DragDropExercise *exercise = page->layerAt(0)->exercise();
    QVERIFY(exercise->submitted);
    const QList<DragDropExercise::Input> inputs = exercise->inputs.value(103);
    // The inputs of a target are a list, and their order must be kept: 108 before 109.
    QCOMPARE(inputs.size(), 2);
    QCOMPARE(inputs.at(0).id, 108);
    QCOMPARE(inputs.at(0).position, QPointF(1.5, 2.25));
    QCOMPARE(inputs.at(1).position, QPointF(-4, 8));

    auto *widget = as<WidgetElement>(second.element(20, 201));
    QVERIFY(widget->isDone);
    QCOMPARE(QList<int>({ widget->score.total, widget->score.correct, widget->score.fcorrect }),
             QList<int>({ 4, 3, 2 }));
    QVERIFY(!second.courseware.pageById(20)->currentProhibitSkip());
    // The score is held in two places, on the widget itself and in the widget records under a key
    // made of page and widget id.
    QCOMPARE(second.records.widgetRecords().score(WidgetRecords::key(20, 201)).total, 4);

    QCOMPARE(second.interpreter.variableValue(1).toString(), QString("say \"hi\"\\\nbye"));
    QCOMPARE(second.interpreter.variableValue(2).toNumber(), 3.0);
    // The value has to return as a real boolean; a string "true" would pass the next check, since
    // toBool() is true for any text that is not empty.
    QVERIFY(second.interpreter.variableValue(3).isBool());
    QVERIFY(second.interpreter.variableValue(3).toBool());
    QCOMPARE(second.interpreter.variableValue(4).toNumber(), 1.0);
}

// Saves twice, before and after page 10 is marked as saved, and looks at the raw document, because
// a restore would not show which pages were left out.
void LearningRecordsTest::onlyKeptPagesAreRecorded()
{
    OpenCourseware open(m_store, fixtureText("records.xml"));
    open.records.load(kUser, open.courseware);
    // Page 10 keeps its states but was never left; page 20 holds a widget; page 30 neither.
    open.keep();
    const QJsonObject document
        = QJsonDocument::fromJson(m_store->getLearningRecords(kKey).toUtf8()).object();
    QList<int> pages;
    for (const QJsonValue &page : document["stories"].toArray().at(0).toObject()["pages"].toArray())
        pages << page.toObject()["id"].toInt();
    QCOMPARE(pages, QList<int>({ 20 }));
    QCOMPARE(document["version"].toInt(), 1);
    // An opening without a publish time still writes the key, with an empty string as its value.
    QVERIFY(document.contains("publishAt"));
    QVERIFY(document["publishAt"].toString().isEmpty());

    open.courseware.pageById(10)->recordsSaved = true;
    open.keep();
    // The comma after the number matters: without it the search would also match ids that start
    // with 10, such as the text's 101. It relies on the writer putting no blanks between tokens
    // and on a further field following the id.
    QVERIFY(m_store->getLearningRecords(kKey).contains("\"id\":10,"));
}

// A stored time that is missing or empty lets the record through, one that is present has to name
// the same instant as the courseware's. So a dated record is refused when the courseware itself
// has no publish time.
void LearningRecordsTest::publishTime_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QDateTime>("published");
    QTest::addColumn<bool>("applied");

    // Without a zone this is local time, and the stored text "2019-03-01T10:00:00" is read as
    // local time as well, so the row matches wherever the test runs.
    const QDateTime local(QDate(2019, 3, 1), QTime(10, 0, 0));
    QTest::newRow("same local time") << QJsonValue("2019-03-01T10:00:00") << local << true;
    QTest::newRow("republished a second later")
        << QJsonValue("2019-03-01T10:00:00") << local.addSecs(1) << false;
    // The UTC text ends in Z and may show another hour, so comparing the strings would reject it;
    // the instants have to be compared.
    QTest::newRow("same instant in another zone")
        << QJsonValue(local.toUTC().toString(Qt::ISODate)) << local << true;
    // Undefined stands for leaving the key out of the document altogether, which the test does
    // before storing it.
    QTest::newRow("no publish time kept") << QJsonValue(QJsonValue::Undefined) << local << true;
    QTest::newRow("an empty one") << QJsonValue("") << local << true;
    QTest::newRow("courseware without one")
        << QJsonValue("2019-03-01T10:00:00") << QDateTime() << false;
}

void LearningRecordsTest::publishTime()
{
    QFETCH(QJsonValue, stored);
    QFETCH(QDateTime, published);
    QFETCH(bool, applied);

    QJsonObject document = documentMoving(44);
    document.insert("studyDuration", 120000);
    if (!stored.isUndefined())
        document.insert("publishAt", stored);
    store(document);
    OpenCourseware open(m_store, fixtureText("records.xml"), QString(), published);
    // Read before the restore, as the value that must remain when the record is refused.
    const double authored = open.element(10, 101)->recordedX;
    // True in the refused rows as well: the result does not tell whether the record's contents
    // were applied.
    QVERIFY(open.restore(kUser));
    QCOMPARE(open.element(10, 101)->recordedX, applied ? 44.0 : authored);
    QCOMPARE(open.records.learnedPageCount, applied ? 2 : 0);
    // The total play time is stored under the key "studyDuration", so 120000 is expected here and
    // not in the study total.
    QCOMPARE(open.records.totalPlayDuration, applied ? Q_INT64_C(120000) : Q_INT64_C(0));

    // A save writes the courseware's own publish time, so the next opening takes it.
    open.keep();
    OpenCourseware again(m_store, fixtureText("records.xml"), QString(), published);
    QVERIFY(again.restore(kUser));
    // After a refused record the save stored an opening with a count of 0, so 0 is what the next
    // opening reads, and the old count of 2 is gone for good.
    QCOMPARE(again.records.learnedPageCount, applied ? 2 : 0);
    QCOMPARE(QJsonDocument::fromJson(m_store->getLearningRecords(kKey).toUtf8())["publishAt"],
             QJsonValue(published.isValid() ? published.toString(Qt::ISODate) : QString()));
}

// The stored 7 stands without a matching study duration and is not used. Both report values come
// from the totals instead: 120000 from "studyDuration" for playing and 90000 from "remainDuration"
// for studying.
void LearningRecordsTest::reportDurationsDefaultToTheTotals()
{
    QJsonObject document = documentMoving(1);
    document.insert("studyDuration", 120000);
    document.insert("remainDuration", 90000);
    document.insert("reportPlayDuration", 7);
    store(document);
    OpenCourseware open(m_store, fixtureText("records.xml"));
    QVERIFY(open.restore(kUser));
    QCOMPARE(open.records.reportPlayDuration, Q_INT64_C(120000));
    QCOMPARE(open.records.reportStudyDuration, Q_INT64_C(90000));
}

void LearningRecordsTest::documentThatIsNoObject()
{
    // Valid JSON, but with an array at the top; the page count inside it must not be picked up.
    QVERIFY(m_store->insertLearningRecords(kKey, "[{\"learnedPageCount\":4}]"));
    OpenCourseware open(m_store, fixtureText("records.xml"));
    // A value left from before has to be cleared even though the restore fails, so the count ends
    // at 0 and is neither 9 nor 4.
    open.records.learnedPageCount = 9;
    QVERIFY(!open.restore(kUser));
    QCOMPARE(open.records.learnedPageCount, 0);
}

void LearningRecordsTest::olderLearningRecordFile()
{
    const QString older = m_dir->filePath("u7_c1_learning_records.json");
    writeFile(older, compact(documentMoving(33)).toUtf8());
    {
        // The third argument names the folder in which older files are looked for. The store is
        // still empty at this point, so the file is used.
        OpenCourseware open(m_store, fixtureText("records.xml"), m_dir->path());
        QVERIFY(open.restore(kUser));
        QCOMPARE(open.element(10, 101)->recordedX, 33.0);
        open.keep();
    }
    // Once saved, the store's document wins; the older file is left as it was.
    writeFile(older, compact(documentMoving(55)).toUtf8());
    OpenCourseware open(m_store, fixtureText("records.xml"), m_dir->path());
    QVERIFY(open.restore(kUser));
    QCOMPARE(open.element(10, 101)->recordedX, 33.0);
    QVERIFY(QFile::exists(older));
}

// Presence of the file and the done flag are varied apart, since the first decides what restore()
// returns and the second whether the widget receives the score.
void LearningRecordsTest::olderWidgetScoreFile_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("done");

    QTest::newRow("done score") << true << true;
    QTest::newRow("score not done") << true << false;
    QTest::newRow("no file") << false << false;
}

void LearningRecordsTest::olderWidgetScoreFile()
{
    QFETCH(bool, present);
    QFETCH(bool, done);

    // The older file knows the widget by its id 201 alone, without the page, yet the score has to
    // reach the widget on page 20.
    if (present)
        writeFile(m_dir->filePath("u7_c1_widget_score.dat"), scoreRecord(201, 6, 5, done));
    OpenCourseware open(m_store, fixtureText("records.xml"), m_dir->path());
    // A score of an earlier courseware goes when the file is read.
    open.records.widgetRecords().setScore(WidgetRecords::key(1, 999), WidgetScore());
    // No learning records are stored here, so a score file by itself is enough for a successful
    // restore, even if its one score is not done.
    QCOMPARE(open.restore(kUser), present);
    QVERIFY(!open.records.widgetRecords().contains(999));
    auto *widget = as<WidgetElement>(open.element(20, 201));
    QCOMPARE(widget->isDone, done);
    // A score that is not done stays off the widget: its total remains 0 although the file says 6.
    QCOMPARE(widget->score.total, done ? 6 : 0);
    QCOMPARE(open.records.learnedPageCount, 0);
}

void LearningRecordsTest::unsafeIdsReadNoOlderFile()
{
    // The folder has to exist, or a path that goes through it and back up could fail to resolve
    // and the test would pass for the wrong reason.
    QDir(m_dir->path()).mkpath("temp");
    // "../u7_c1_learning_records.json" seen from the temp folder.
    writeFile(m_dir->filePath("u7_c1_learning_records.json"), compact(documentMoving(33)).toUtf8());
    OpenCourseware open(m_store, fixtureText("records.xml"), m_dir->filePath("temp"));
    // The file is there and the joined path would reach it, so false means that the id was turned
    // down and not that nothing was found.
    QVERIFY(!open.restore("../u7"));
    // 10 is the authored position; the file would have moved the text to 33.
    QCOMPARE(open.element(10, 101)->recordedX, 10.0);
}

// The start values are "start" for variable 1, 5 for variable 2, false for variable 3 and 1 for
// variable 4. A stored text that is no plain literal of the variable's kind leaves the start value
// standing: "1+1" gives 5 and not 2.
void LearningRecordsTest::storedVariables_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("number literal") << 2 << "3" << QVariant(3.0);
    QTest::newRow("number with a fraction") << 2 << "-2.5" << QVariant(-2.5);
    QTest::newRow("script for a number") << 2 << "1+1" << QVariant(5.0);
    QTest::newRow("assignment for a number") << 2 << "kiv.words=\"gone\"" << QVariant(5.0);
    QTest::newRow("truth literal") << 3 << "true" << QVariant(true);
    QTest::newRow("call for a truth value") << 3 << "Math.max(1,2)" << QVariant(false);
    // For a text variable any content is a plain value, so the string is taken over unchanged.
    QTest::newRow("text that looks like script") << 1 << "kiv.score=9" << QVariant("kiv.score=9");
    QTest::newRow("no longer persistent") << 4 << "7" << QVariant(1.0);
    // An id that the courseware does not declare yields an invalid QVariant, so the stored entry
    // must not create a variable.
    QTest::newRow("no longer declared") << 99 << "7" << QVariant();
}

void LearningRecordsTest::storedVariables()
{
    QFETCH(int, id);
    QFETCH(QString, stored);
    QFETCH(QVariant, value);

    QJsonObject document = documentMoving(1);
    document.insert("variables", QJsonArray { QJsonObject { { "id", id }, { "value", stored } } });
    store(document);
    OpenCourseware open(m_store, fixtureText("records.xml"));
    QVERIFY(open.restore(kUser));
    QCOMPARE(open.interpreter.variableValue(id).toVariant(), value);
    // Nothing stored ran: the other variables keep their start values.
    if (id != 1)
        QCOMPARE(open.interpreter.variableValue(1).toString(), QString("start"));
    if (id != 2)
        QCOMPARE(open.interpreter.variableValue(2).toNumber(), 5.0);
}

void LearningRecordsTest::storyOfTheRecord_data()
{
    QTest::addColumn<QList<int>>("courseware");
    QTest::addColumn<QList<int>>("recorded");
    QTest::addColumn<QList<int>>("moved");

    // Each recorded story moves the texts to its own id: a courseware story shows which record
    // it got, 0 for none.
    QTest::newRow("one story, its own record among others")
        << QList<int> { 2 } << QList<int> { 1, 2, 3 } << QList<int> { 2 };
    QTest::newRow("one story whose id changed: the lowest")
        << QList<int> { 9 } << QList<int> { 5, 3 } << QList<int> { 3 };
    QTest::newRow("two stories by their ids")
        << QList<int> { 1, 2 } << QList<int> { 2, 3 } << QList<int> { 0, 2 };
}

void LearningRecordsTest::storyOfTheRecord()
{
    QFETCH(QList<int>, courseware);
    QFETCH(QList<int>, recorded);
    QFETCH(QList<int>, moved);

    QJsonArray stories;
    for (int id : recorded)
        stories.append(storyMoving(id, id));
    // The document has no publish time, so that rule lets it through and the outcome rests on the
    // story ids alone.
    store(QJsonObject { { "stories", stories } });
    OpenCourseware open(m_store, storiesXml(courseware));
    QVERIFY(open.restore(kUser));
    QList<int> xs;
    for (int k = 0; k < courseware.size(); ++k)
        xs << int(open.element(10 + k, 101)->recordedX);
    QCOMPARE(xs, moved);
}

void LearningRecordsTest::recordOfAnotherKind()
{
    // Element 109 is an image now; its record was taken when it was a text.
    const QJsonObject element { { "type", "text" }, { "id", 109 },       { "x", 5 },
                                { "opacity", 30 },  { "state", "done" }, { "html", "<p>x</p>" },
                                { "visible", true } };
    const QJsonObject layer { { "id", 1 }, { "elements", QJsonArray { element } } };
    const QJsonObject page { { "id", 10 }, { "layers", QJsonArray { layer } } };
    store(QJsonObject {
        { "stories",
          QJsonArray { QJsonObject { { "id", 1 }, { "pages", QJsonArray { page } } } } } });
    OpenCourseware open(m_store, fixtureText("records.xml"));
    QVERIFY(open.restore(kUser));
    Element *image = open.element(10, 109);
    QCOMPARE(image->type(), QString("image"));
    // Fields that do not depend on the kind are still applied: the position, the opacity, which
    // arrives as the recorded alpha, and the state. The type stays that of the courseware, and the
    // text's html does not get in the way of the rest.
    QCOMPARE(image->recordedX, 5.0);
    QCOMPARE(image->recordedAlpha, 30);
    QCOMPARE(image->currentState, QString("done"));
}

QTEST_GUILESS_MAIN(LearningRecordsTest)
#include "tst_learningrecords.moc"
