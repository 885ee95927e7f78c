// Reading the learning record document: what each key reads as when it is missing, mistyped
// or a fraction, the keys with their own defaults, the record class a stored kind gives, and
// a later record of the same id replacing the earlier one.
#include "coursewarerecord.h"
#include "jsontextwriter.h"
#include "oralcontrolelementrecord.h"
#include "recordstorage.h"
#include "textelementrecord.h"
#include "widgetelementrecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace kivqplayer;

namespace {

// The one element of a stored layer, read back through the layer.
std::unique_ptr<LayerRecord> readLayer(const QByteArray &json)
{
    // A literal that fails to parse, or that is not an object, gives an empty object here. A slip
    // in a test's JSON therefore shows up as a layer holding defaults, not as a parse error.
    QJsonObject object = QJsonDocument::fromJson(json).object();
    auto layer = std::make_unique<LayerRecord>(1);
    // The storage object is a temporary over the named local object, and read() fills the layer it
    // is handed. The layer's id 1 comes from this helper and not from the JSON.
    RecordStorage(object).read(*layer);
    return layer;
}

// A field of a record by its key in the document, as the record holds it.
QVariant field(const ElementRecord &record, const QString &key)
{
    // "class" is not read from the document. It asks which C++ type the reader created, so a row
    // can check the choice of record class with the same comparison as a stored value.
    if (key == "class") {
        if (dynamic_cast<const TextElementRecord *>(&record))
            return "text";
        if (dynamic_cast<const WidgetElementRecord *>(&record))
            return "widget";
        if (dynamic_cast<const OralControlElementRecord *>(&record))
            return "oralControl";
        // What remains once the three casts have failed, which is how an unlisted kind such as
        // "shape" shows itself.
        return "plain";
    }
    // These fields exist on the base record, so they are looked up before the kind matters.
    // contains() is tested first because a stored 0 or false is a real answer and must not be
    // mistaken for an absent key.
    const QHash<QString, QVariant> plain { { "visible", record.visible },
                                           { "x", record.x },
                                           { "opacity", record.opacity },
                                           { "state", record.state } };
    if (plain.contains(key))
        return plain.value(key);
    // A key that is in neither this table nor the one above yields an invalid QVariant. A new
    // widget key needs an entry here before a row can test it.
    if (const auto *widget = dynamic_cast<const WidgetElementRecord *>(&record)) {
        const QHash<QString, QVariant> values { { "total", widget->score.total },
                                                { "correct", widget->score.correct },
                                                { "fcorrect", widget->score.fcorrect },
                                                { "done", widget->done } };
        return values.value(key);
    }
    // The document uses short keys for speaking results, and this table ties them to the fields:
    // "pro" to pronunciation, "flu" to fluency, "inte" to integrity.
    if (const auto *oral = dynamic_cast<const OralControlElementRecord *>(&record)) {
        const QHash<QString, QVariant> values { { "score", oral->result.score },
                                                { "pro", oral->result.pronunciation },
                                                { "flu", oral->result.fluency },
                                                { "inte", oral->result.integrity } };
        return values.value(key);
    }
    if (const auto *text = dynamic_cast<const TextElementRecord *>(&record)) {
        // The ids are joined into one string so that a list fits the single QVariant column.
        // Order, count and entries read as 0 all stay visible, as in "3,0,0,6".
        if (key == "effects") {
            QStringList ids;
            for (int id : text->effects)
                ids << QString::number(id);
            return ids.join(QLatin1Char(','));
        }
    }
    // Reached when a plain record is asked for a kind's own key, or a text record for anything but
    // its effects.
    return QVariant();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named with _data fills the rows for the slot
// of the same name. Most tests go from JSON to records through readLayer(); the last one also goes
// the other way.
class RecordStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void elementKeys_data();
    void elementKeys();
    void layerVisibility_data();
    void layerVisibility();
    void laterElementOfAnIdWins();
    void inputPositionsKeepTheirFractions();
    void durationsAreSixtyFourBits_data();
    void durationsAreSixtyFourBits();
    void writtenDocumentReadsBack();
};

// Rows give one element with id 1, since elementKeys() looks the record up by that id. The value
// column is what the record must hold, not what the JSON says.
void RecordStorageTest::elementKeys_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("whole x") << QByteArray(R"({"id":1,"type":"image","x":12})") << "x"
                             << QVariant(12);
    // A fraction is not cut down to 12. A number that is not whole counts as mistyped and gives 0.
    QTest::newRow("x with a fraction")
        << QByteArray(R"({"id":1,"type":"image","x":12.5})") << "x" << QVariant(0);
    QTest::newRow("x as text") << QByteArray(R"({"id":1,"type":"image","x":"12"})") << "x"
                               << QVariant(0);
    // 4294967296 is 2 to the power 32, outside the range of int, and must read as 0.
    QTest::newRow("x beyond 32 bits")
        << QByteArray(R"({"id":1,"type":"image","x":4294967296})") << "x" << QVariant(0);
    // Opacity has no default of its own: left out, it reads as 0 and not as fully opaque.
    QTest::newRow("missing opacity")
        << QByteArray(R"({"id":1,"type":"image"})") << "opacity" << QVariant(0);
    // A number is not converted to a bool, so 1 reads as false and not as true.
    QTest::newRow("visible as a number")
        << QByteArray(R"({"id":1,"type":"image","visible":1})") << "visible" << QVariant(false);
    QTest::newRow("state as a number")
        << QByteArray(R"({"id":1,"type":"image","state":3})") << "state" << QVariant(QString());
    // The type string alone picks the class; the extra html key does not turn this element into a
    // text record.
    QTest::newRow("unlisted kind is plain")
        << QByteArray(R"({"id":1,"type":"shape","html":"<p/>"})") << "class" << QVariant("plain");
    QTest::newRow("text kind") << QByteArray(R"({"id":1,"type":"text"})") << "class"
                               << QVariant("text");
    // A bad entry keeps its place as 0 instead of being dropped: 4.5 and "x" become the two middle
    // zeros, and four entries stay four.
    QTest::newRow("text effects") << QByteArray(R"({"id":1,"type":"text","effects":[3,4.5,"x",6]})")
                                  << "effects" << QVariant("3,0,0,6");
    // Without fcorrect the reader falls back to correct, so 3 is expected here and not 0.
    QTest::newRow("first-try count from the correct count")
        << QByteArray(R"({"id":1,"type":"widget","correct":3})") << "fcorrect" << QVariant(3);
    // A stored fcorrect wins over the fallback, even when it is lower than correct.
    QTest::newRow("first-try count of its own")
        << QByteArray(R"({"id":1,"type":"widget","correct":3,"fcorrect":1})") << "fcorrect"
        << QVariant(1);
    QTest::newRow("widget done") << QByteArray(R"({"id":1,"type":"widget","done":true})") << "done"
                                 << QVariant(true);
    // The stored number is the length of the key, so score holds 5, pro and flu hold 3, and inte
    // holds 4. The result is nonzero and differs from what the "missing" row expects.
    for (const char *key : { "score", "pro", "flu", "inte" }) {
        QTest::addRow("speaking %s", key)
            << QStringLiteral(R"({"id":1,"type":"oralControl","%1":%2})")
                   .arg(key)
                   .arg(qstrlen(key))
                   .toUtf8()
            << key << QVariant(int(qstrlen(key)));
        QTest::addRow("speaking %s missing", key)
            << QByteArray(R"({"id":1,"type":"oralControl"})") << key << QVariant(0);
    }
}

void RecordStorageTest::elementKeys()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, key);
    QFETCH(QVariant, value);

    const auto layer = readLayer("{\"elements\":[" + element + "]}");
    // QCOMPARE leaves the test when it fails, so the lookup below runs only with one element
    // present. The cast is there because QCOMPARE wants both sides to have the same type.
    QCOMPARE(int(layer->elements.size()), 1);
    QCOMPARE(field(*layer->elements.at(1), key), value);
}

void RecordStorageTest::layerVisibility_data()
{
    QTest::addColumn<QByteArray>("layer");
    QTest::addColumn<bool>("visible");

    // A layer without the key is visible, while the last row shows that a key of the wrong type
    // gives false. The default of true is for absence and does not cover bad values.
    QTest::newRow("missing") << QByteArray("{}") << true;
    QTest::newRow("false") << QByteArray(R"({"visible":false})") << false;
    QTest::newRow("true") << QByteArray(R"({"visible":true})") << true;
    QTest::newRow("mistyped") << QByteArray(R"({"visible":"yes"})") << false;
}

void RecordStorageTest::layerVisibility()
{
    QFETCH(QByteArray, layer);
    QFETCH(bool, visible);

    QCOMPARE(readLayer(layer)->visible, visible);
}

void RecordStorageTest::laterElementOfAnIdWins()
{
    // The two elements share id 4 but differ in kind and position, so the checks can tell
    // replacing the whole record from merging fields into the first one.
    const auto layer
        = readLayer(R"({"elements":[{"id":4,"type":"text","x":1},{"id":4,"type":"image","x":2}]})");
    QCOMPARE(int(layer->elements.size()), 1);
    QCOMPARE(layer->elements.at(4)->x, 2);
    QCOMPARE(layer->elements.at(4)->type, QString("image"));
}

void RecordStorageTest::inputPositionsKeepTheirFractions()
{
    // Questions are stored as a list but read into a map keyed by inputTarget. Unlike an element's
    // x, an input's position may be fractional or negative.
    const auto layer = readLayer(R"({"exercise":{"done":true,"questions":[
        {"inputTarget":7,"inputs":[{"id":2,"x":12.5,"y":-0.25},{"id":3,"x":1,"y":2}]},
        {"inputTarget":8,"inputs":[]}]}})");
    QVERIFY(layer->exercise.done);
    const auto inputs = layer->exercise.inputsByTarget.value(7);
    QCOMPARE(inputs.size(), 2);
    QCOMPARE(inputs.at(0).id, 2);
    QCOMPARE(inputs.at(0).position, QPointF(12.5, -0.25));
    QCOMPARE(inputs.at(1).id, 3);
    // A question with no inputs still gets its entry, so target 8 is present with an empty list.
    QVERIFY(layer->exercise.inputsByTarget.contains(8));
}

void RecordStorageTest::durationsAreSixtyFourBits_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<qint64>("duration");

    // 3000000000 is above the int limit of 2147483647, so it survives only in a 64-bit read.
    // Q_INT64_C gives the literal the column's type, which Qt Test checks when a row is filled.
    QTest::newRow("beyond 32 bits") << QByteArray(R"({"d":3000000000})") << Q_INT64_C(3000000000);
    QTest::newRow("negative") << QByteArray(R"({"d":-5})") << Q_INT64_C(-5);
    QTest::newRow("fraction") << QByteArray(R"({"d":1.5})") << Q_INT64_C(0);
    // 1e19 is above the 64-bit limit of about 9.22e18. It gives 0 and is not clamped to the
    // largest value.
    QTest::newRow("beyond 64 bits") << QByteArray(R"({"d":1e19})") << Q_INT64_C(0);
    QTest::newRow("text") << QByteArray(R"({"d":"7"})") << Q_INT64_C(0);
}

void RecordStorageTest::durationsAreSixtyFourBits()
{
    QFETCH(QByteArray, document);
    QFETCH(qint64, duration);

    QCOMPARE(RecordStorage::readLong(QJsonDocument::fromJson(document).object(), "d"), duration);
}

void RecordStorageTest::writtenDocumentReadsBack()
{
    // The tree is built from the inside out: each child is filled before it is moved into its
    // parent, because the unique_ptr is empty after the move.
    CoursewareRecord record;
    auto story = std::make_unique<StoryRecord>(3);
    auto page = std::make_unique<PageRecord>(30);
    page->prohibitSkip = true;
    auto layer = std::make_unique<LayerRecord>(300);
    layer->visible = false;
    auto widget = std::make_unique<WidgetElementRecord>(7, "widget");
    widget->score.total = 5;
    // Only fcorrect is given a value here, not correct, so the 2 read back has to come from the
    // stored fcorrect and not from the fallback.
    widget->score.fcorrect = 2;
    widget->score.done = true;
    widget->skipped = true;
    layer->insert(std::move(widget));
    // One input under target 9: id 4 at position (0.5, 1).
    layer->exercise.inputsByTarget.insert(9, { { 4, QPointF(0.5, 1) } });
    page->layers[300] = std::move(layer);
    story->pages[30] = std::move(page);
    record.stories[3] = std::move(story);
    // The quote and the line break must be escaped by the writer, otherwise the text would not
    // parse or the value would come back changed.
    record.variables.insert(2, "say\"x\"\n");

    JsonTextWriter writer;
    // write() adds its keys to an object that is already open, so the caller has to open it before
    // and close it after.
    writer.beginObject();
    RecordStorage(writer).write(record);
    writer.endObject();
    const QByteArray text = writer.text();
    // The output must be compact. No stored string holds a space, so one found here would be
    // formatting, and the line break inside the variable must appear as an escape.
    QVERIFY(!text.contains(' ') && !text.contains('\n'));
    QJsonParseError error;
    const QJsonObject read = QJsonDocument::fromJson(text, &error).object();
    // Checked before reading back, because a parse error would otherwise look like an empty
    // document.
    QCOMPARE(error.error, QJsonParseError::NoError);
    CoursewareRecord back;
    RecordStorage(read).read(back);

    const PageRecord &readPage = *back.stories.at(3)->pages.at(30);
    QVERIFY(readPage.prohibitSkip);
    const LayerRecord &readLayer = *readPage.layers.at(300);
    // The layer's false has to be written out: a missing key would read back as true.
    QVERIFY(!readLayer.visible);
    // The cast works only if the kind was stored and chose the widget class again, so it is
    // verified before its fields are used.
    const auto *readWidget
        = dynamic_cast<const WidgetElementRecord *>(readLayer.elements.at(7).get());
    QVERIFY(readWidget);
    QCOMPARE(readWidget->score.total, 5);
    QCOMPARE(readWidget->score.fcorrect, 2);
    // The score's own done flag is not kept.
    QVERIFY(!readWidget->score.done);
    QVERIFY(readWidget->skipped);
    QCOMPARE(readLayer.exercise.inputsByTarget.value(9).at(0).position, QPointF(0.5, 1));
    QCOMPARE(back.variables.value(2), QString("say\"x\"\n"));
}

// No widgets are used here, so the test runs on a core application and needs no display.
QTEST_GUILESS_MAIN(RecordStorageTest)
#include "tst_recordstorage.moc"
