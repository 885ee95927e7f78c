// One save of the learning records of 100 kept pages of 40 elements each (take the record,
// write its JSON text, one store write) against the same work done bare: the same document's
// compact text written straight from a tree (not through QJsonDocument, whose writer alone
// costs more than the whole save) plus a bare QSqlQuery insert of it into a second file with
// the same journal settings. Timed alternated, in this thread's processor time, over 101 rounds.
// Limit: the save's median not above the bare writing's, which measures 0.6-0.8 of it, so that a
// save taking 1.5 times as long fails.
#include "coursewarestorage.h"
#include "learningrecords.h"
#include "loadingbenchkit.h"

#include "runtime/courseware.h"
#include "runtime/element.h"
#include "runtime/layer.h"
#include "runtime/page.h"
#include "runtime/scriptinterpreter.h"
#include "runtime/story.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

namespace {

constexpr int kPages = 100;
constexpr int kElements = 40;
constexpr double kRatioLimit = 1.0;

// Forty elements of the recorded kinds, the plain ones most.
QString pageElements(int page)
{
    // Indexed by i % 8. Elements 0 and 1 are replaced by one widget and one oralControl, so
    // besides those two a page holds 9 text, 4 inputText, 5 radioButton, 5 checkBox and 15 image
    // elements, 40 in all.
    static const char *kinds[]
        = { "text", "inputText", "radioButton", "checkBox", "image", "image", "image", "text" };
    QString elements;
    for (int i = 0; i < kElements; ++i) {
        // Element 7 of page 3 gets id 307. Element ids stay distinct across pages only while
        // kElements is at most 100.
        const int id = page * 100 + i;
        const char *kind = i == 0 ? "widget" : i == 1 ? "oralControl" : kinds[i % 8];
        elements += QStringLiteral("<%1 id=\"%2\"><style x=\"%3\" y=\"%4\" width=\"40\" "
                                   "height=\"30\"/></%1>")
                        .arg(QLatin1String(kind))
                        .arg(id)
                        .arg(i * 10)
                        .arg(i * 5);
    }
    return elements;
}

QString coursewareXml()
{
    QString pages;
    QString refs;
    for (int page = 1; page <= kPages; ++page) {
        // Spans abut: page 1 runs from 00:00.000 to 01:00.000 and page 2 from there to 02:00.000.
        // The width of 2 is a minimum, so page 100 ends at 100:00.000. The page and its story
        // reference get the same span.
        const QString span = QStringLiteral("startTime=\"%1:00.000\" endTime=\"%2:00.000\"")
                                 .arg(page - 1, 2, 10, QLatin1Char('0'))
                                 .arg(page, 2, 10, QLatin1Char('0'));
        // One argument fills each %1: page id, number and layer id. The two-string arg then fills
        // %2 and %3 in a single pass, without searching the inserted text for placeholders.
        pages += QStringLiteral("<normalPage id=\"%1\" %2 number=\"%1\" "
                                "recordLeavingStateEnabled=\"true\"><slideLayers><slideLayer "
                                "id=\"%1\" isBaseLayer=\"true\" visible=\"true\"><elements>%3"
                                "</elements></slideLayer></slideLayers></normalPage>")
                     .arg(page)
                     .arg(span, pageElements(page));
        refs += QStringLiteral("<page ref=\"%1\" %2/>").arg(page).arg(span);
    }
    return QStringLiteral("<kiv><courseware versionName=\"1.6\"><style width=\"1280\" "
                          "height=\"720\"/><chapters><chapter><pages>%1</pages></chapter>"
                          "</chapters><stories><story id=\"1\">%2</story></stories>"
                          "</courseware></kiv>")
        .arg(pages, refs);
}

// The learner has been on every page: the stage recorded their elements.
void leaveEveryPage(kivqplayer::Courseware &courseware)
{
    // coursewareXml writes a single story, so index 0 reaches all the pages.
    const kivqplayer::Story *story = courseware.storyAt(0);
    for (int i = 0; i < story->pageCount(); ++i) {
        kivqplayer::Page *page = story->pageAt(i);
        page->recordsSaved = true;
        for (kivqplayer::Layer *layer : page->layers()) {
            for (kivqplayer::Element *element : layer->elementsWithGroupChildren()) {
                element->recordedVisible = true;
                element->recordedX += 0.5;
                element->recordedAlpha = 80;
                element->recordedState = QStringLiteral("normal");
            }
        }
    }
}

// Appends the text as a quoted JSON string, working on its UTF-8 bytes. Bytes of multi-byte
// characters are copied unchanged, which JSON allows.
void appendText(const QString &text, QByteArray &out)
{
    out += '"';
    for (const char c : text.toUtf8()) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (uchar(c) < 0x20) {
            // A line feed, 0x0a, gives the digit a, padded to 0a, and so the escape u000a. The
            // uchar cast in the test matters where char is signed: a UTF-8 byte such as 0xc3 would
            // be negative there and pass for a control character.
            out += "\\u00";
            out += QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    out += '"';
}

// Compact JSON of the value, written in one pass.
void appendJson(const QJsonValue &value, QByteArray &out)
{
    // Nested objects and arrays recurse into the same buffer, so no partial texts are built and
    // joined. An empty object gives {} and an empty array [].
    switch (value.type()) {
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        out += '{';
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it != object.begin())
                out += ',';
            appendText(it.key(), out);
            out += ':';
            appendJson(it.value(), out);
        }
        out += '}';
        return;
    }
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        out += '[';
        for (int i = 0; i < array.size(); ++i) {
            if (i > 0)
                out += ',';
            appendJson(array.at(i), out);
        }
        out += ']';
        return;
    }
    case QJsonValue::String:
        return appendText(value.toString(), out);
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // A number without a fraction is written as an integer, 80.0 as 80. Others get 17
        // significant digits, enough for a double to read back as the same value, which the
        // comparison in main relies on: 0.1 becomes 0.10000000000000001.
        const qint64 whole = qint64(number);
        out += double(whole) == number ? QByteArray::number(whole)
                                       : QByteArray::number(number, 'g', 17);
        return;
    }
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    default:
        out += "null";
    }
}

// The bare side's connection and its one write. open must have succeeded before write is called,
// since write builds its query on db.
struct Bare
{
    QSqlDatabase db;

    bool open(const QString &path) { return loadingbench::openBareRows(db, path); }

    bool write(const QJsonObject &document)
    {
        // The text, the prepared statement and its bindings are made anew in each call, so every
        // timed round pays for the whole way from tree to row.
        QByteArray text;
        appendJson(document, text);
        QSqlQuery insert(db);
        // Each round writes the same id, so the statement replaces the row where a plain insert
        // would fail on a unique id.
        insert.prepare("insert or replace into rows (id, content) values (?, ?)");
        insert.addBindValue(QStringLiteral("c1_u1"));
        insert.addBindValue(text);
        return insert.exec();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    kivqplayer::CoursewareStorage store;
    Bare bare;
    if (!store.open(dir.filePath("kivplayer.dat")) || !bare.open(dir.filePath("bare.dat")))
        return 1;
    kivqplayer::LearningRecords records(&store);
    kivqplayer::Courseware courseware(&records);
    courseware.loadFromXml(coursewareXml());
    // This id and the user given to records.load make up the key c1_u1, under which the saved text
    // is read back below.
    courseware.setId(QStringLiteral("c1"));
    kivqplayer::ScriptInterpreter interpreter(&courseware);
    interpreter.initialise();
    records.load(QStringLiteral("u1"), courseware);
    leaveEveryPage(courseware);

    // The bare side writes the document the save makes.
    records.record.reset(courseware, interpreter);
    records.save(courseware);
    const QByteArray saved = store.getLearningRecords(QStringLiteral("c1_u1")).toUtf8();
    const QJsonObject document = QJsonDocument::fromJson(saved).object();
    int elements = 0;
    for (const auto &page : records.record.stories.at(1)->pages) {
        for (const auto &layer : page.second->layers)
            elements += int(layer.second->elements.size());
    }
    QByteArray bareText;
    appendJson(document, bareText);
    // Compares trees, not bytes, so the two texts may spell a number or an escape differently. A
    // mismatch ends the run, because the bare side would then be timed on other content than the
    // save.
    if (QJsonDocument::fromJson(bareText).object() != document) {
        std::printf("the bare text is not the saved document\n");
        return 1;
    }
    std::printf("%d pages, %d element records, a document of %d bytes\n",
                int(records.record.stories.at(1)->pages.size()), elements, int(saved.size()));

    const double ratio = loadingbench::compare(
        "learning records save", 101,
        [&] {
            // Taking the record is part of the measured cost, so it is repeated in each round.
            // Nothing here changes the courseware between rounds.
            records.record.reset(courseware, interpreter);
            records.save(courseware);
            return true;
        },
        [&] { return bare.write(document); }, kRatioLimit, nullptr, loadingbench::Clock::Thread);
    // A ratio of zero or less counts as failure. The last test is needed because an empty document
    // equals its own text, {}, in the check above, and the bare side would then have next to
    // nothing to write.
    return ratio > 0 && ratio <= kRatioLimit && !document.isEmpty() ? 0 : 1;
}
