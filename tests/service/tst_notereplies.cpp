// What the note views read from the note service's replies: list pages, note objects of add
// and edit replies, and picture uploads, malformed replies included.
#include "corvanesettings.h"
#include "lessonresponse.h"
#include "logstream.h"
#include "noteitemdata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace qcorvane;

// Lets NoteReply travel in a QVariant, which the "kind" column of noteObject_data() and its QFETCH
// rely on. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(NoteReply)

namespace {

// JSON written with single quotes.
QByteArray json(const char *text)
{
    // Each apostrophe becomes a double quote, so a row's text can't hold an apostrophe of its own:
    // it would end the JSON string early.
    return QByteArray(text).replace('\'', '"');
}

// Wraps a body as a reply. All arguments but the body are the same for each row, so a different
// outcome can only come from the body, its "status" key included.
Response reply(const QByteArray &body)
{
    return Response(body, 0, QString(), QDateTime());
}

// id, text, time shown, public, author, marked, picture, seconds, class, lesson.
QString describe(const NoteItemData &note)
{
    // Each arg() call fills the lowest marker left, so a value that itself held "%5" would be
    // filled by a later call; the rows keep to text without percent signs. Booleans print as 1 or
    // 0, and an empty text leaves nothing between two bars.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
        .arg(note.noteId)
        .arg(note.noteContent)
        .arg(note.isDisplayTime)
        .arg(note.isPublic)
        .arg(note.userName)
        .arg(note.isFavoriteByOne)
        .arg(note.notePicture)
        .arg(note.secondPoint)
        .arg(note.classId)
        .arg(note.lessonId);
}

// An absent value prints as "-", so it can't be taken for a value that was read as 0 or -1.
QString describe(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

} // namespace

// Each slot with a _data() partner runs once per row of that partner's table. The rows give a
// reply body and the expected result as flat text, so one comparison covers all the fields of a
// note. The settings that pageBound() reloads are shared by the whole process.
class NoteRepliesTest : public QObject
{
    Q_OBJECT

private slots:
    void listPage_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Whether a page comes back at all; where it is false, the last two columns are not
        // compared.
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QString>("paging"); // page, size, total; "-" where absent

        // The classId of 99 in the note is passed over: the ids given by the caller, 12 and 34,
        // end up in the record.
        QTest::newRow("whole note")
            << json("{'status':0,'data':{'resultData':[{'noteId':7,'noteContent':'verbs','"
                    "isDisplayTime':false,'secondPoint':65,'isPublic':true,'userName':'Ana','"
                    "isFavoriteByOne':true,'notePicture':'https://f/"
                    "p.png','classId':99}],'pagination':{'currentPageIndex':1,'pageSize':10,'"
                    "totalCount':25}}}")
            << true << QStringList { "7|verbs|0|1|Ana|1|https://f/p.png|65|12|34" } << "1,10,25";
        // The 3 is not dropped but takes its place as a note of defaults: id -1, time shown, 0
        // seconds. Two elements in, two notes out.
        QTest::newRow("element not an object")
            << json("{'status':0,'data':{'resultData':[3,{'noteId':2}]}}") << true
            << QStringList { "-1||1|0||0||0|12|34", "2||1|0||0||0|12|34" } << "-,-,-";
        // A key of the wrong type is not converted: '7' does not become 7, nor 1 true. Note the
        // seconds: -1 for a value of the wrong type, but 0 in the row above, where the key is
        // absent.
        QTest::newRow("keys of other types")
            << json("{'status':0,'data':{'resultData':[{'noteId':'7','noteContent':5,'"
                    "isDisplayTime':'no','secondPoint':'3','isPublic':1,'userName':5,'"
                    "isFavoriteByOne':'yes','notePicture':false}]}}")
            << true << QStringList { "-1||1|0||0||-1|12|34" } << "-,-,-";
        // 1.5 is no whole number and 1e12 does not fit a 32-bit int; both read as -1 and are
        // neither rounded nor wrapped.
        QTest::newRow("fractional and huge numbers")
            << json("{'status':0,'data':{'resultData':[{'noteId':1.5,'secondPoint':1e12}]}}")
            << true << QStringList { "-1||1|0||0||-1|12|34" } << "-,-,-";
        // These keys are present, so none reads as "-". The fallback differs by key: the index and
        // the total become 0, the page size -1.
        QTest::newRow("paging of other types")
            << json("{'status':0,'data':{'resultData':[],'pagination':{'currentPageIndex':'2','"
                    "pageSize':null,'totalCount':true}}}")
            << true << QStringList() << "0,-1,0";
        // Each paging key is absent or present by itself, and a missing resultData still gives a
        // page, with no notes.
        QTest::newRow("paging in part")
            << json("{'status':0,'data':{'pagination':{'totalCount':3}}}") << true << QStringList()
            << "-,-,3";
        QTest::newRow("result data not a list")
            << json("{'status':0,'data':{'resultData':{'noteId':1}}}") << true << QStringList()
            << "-,-,-";
        // Here the whole page is refused, unlike a bad resultData, because "data" itself must be
        // an object.
        QTest::newRow("data a list") << json("[{'noteId':1}]") << false << QStringList() << "";
        // A status other than 0 outweighs data that could have been read.
        QTest::newRow("service error")
            << json("{'status':403,'data':{'resultData':[{'noteId':1}]}}") << false << QStringList()
            << "";
    }
    void listPage()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, read);
        QFETCH(QStringList, notes);
        QFETCH(QString, paging);
        const std::optional<NoteListPage> page = readNoteListPage(reply(body), 12, 34);
        // QCOMPARE leaves the slot on a mismatch, so the page is dereferenced below only when it
        // has a value.
        QCOMPARE(page.has_value(), read);
        if (!page)
            return;
        QStringList seen;
        for (const NoteItemData &note : page->notes)
            seen.append(describe(note));
        QCOMPARE(seen, notes);
        QCOMPARE(QStringList({ describe(page->currentPageIndex), describe(page->pageSize),
                               describe(page->totalCount) })
                     .join(','),
                 paging);
    }

    // However many notes a page lists, it yields the first few the settings allow, and says so.
    void pageBound_data()
    {
        QTest::addColumn<QByteArray>("settings"); // empty: the defaults
        QTest::addColumn<int>("listed");
        QTest::addColumn<int>("shown");
        // With no settings the bound is 100, so 100 of the 100000 notes remain.
        QTest::newRow("a hostile page, the default bound") << QByteArray() << 100000 << 100;
        QTest::newRow("at the bound") << QByteArray("[limits]\nnotesPerPage=3\n") << 3 << 3;
        QTest::newRow("past the bound") << QByteArray("[limits]\nnotesPerPage=3\n") << 4 << 3;
        // The bound has a floor of 1: with 5 notes listed and a setting of 0, one is still shown.
        QTest::newRow("a bound of 0 reads as 1")
            << QByteArray("[limits]\nnotesPerPage=0\n") << 5 << 1;
        // 101 is the shortest list that shows the default of 100 in force: one note has to go.
        QTest::newRow("not a number keeps the default")
            << QByteArray("[limits]\nnotesPerPage=many\n") << 101 << 100;
    }
    void pageBound()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, listed);
        QFETCH(int, shown);
        QTemporaryDir dir;
        QFile file(dir.filePath("corvane.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
        // Closing writes out the buffered text, so the reload below finds the whole file.
        file.close();
        // The path that does not exist brings back the defaults; without it, the first row would
        // run under whatever was loaded before.
        DeploymentSettings::reload(settings.isEmpty() ? "/nonexistent" : file.fileName());
        QJsonArray notes;
        // Each note's id is its index, so the check further down can tell that the first notes
        // were kept, in their order.
        for (int i = 0; i < listed; ++i)
            notes.append(QJsonObject { { "noteId", i } });
        const QJsonObject body { { "status", 0 },
                                 { "data", QJsonObject { { "resultData", notes } } } };
        QStringList lines;
        // Passed along with the handler, which writes to the local lines by reference. Declared
        // after lines, it is destroyed before them.
        QObject guard;
        installLogHandler({ [&](int, const QString &line) { lines << line; }, &guard });

        const std::optional<NoteListPage> page
            = readNoteListPage(reply(QJsonDocument(body).toJson()), 12, 34);
        // Put back before the first check on the page, since a failed check returns at once and
        // would leave this row's bound to the tests that follow.
        DeploymentSettings::reload("/nonexistent");
        QVERIFY(page);
        QCOMPARE(page->notes.size(), shown);
        for (int i = 0; i < shown; ++i)
            QCOMPARE(page->notes.at(i).noteId, i);
        // Picks out the lines that name the setting, so other log output does not disturb the
        // count.
        const QStringList told = lines.filter("limits/notesPerPage");
        // One line for the whole page, not one per dropped note, and none when nothing was
        // dropped: 4 notes at a bound of 3 log once, 3 notes not at all.
        QCOMPARE(told.size(), listed > shown ? 1 : 0);
        if (!told.isEmpty())
            QVERIFY2(told.first().contains(QStringLiteral("a page of %1 notes, the first %2 shown")
                                               .arg(listed)
                                               .arg(shown)),
                     qPrintable(told.first()));
    }

    // Texts far longer than the editor writes are cut before a view lays them out: one note of
    // millions of characters held the GUI thread for minutes.
    void longTextsAreCut_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("kept");
        QTest::newRow("a hostile text") << "noteContent" << 2000000 << 8000;
        // Exactly at the limit nothing is lost: 8000 characters in, 8000 out. The same holds for
        // the name at 256.
        QTest::newRow("a text at the bound") << "noteContent" << 8000 << 8000;
        QTest::newRow("a hostile name") << "userName" << 1000000 << 256;
        QTest::newRow("a name at the bound") << "userName" << 256 << 256;
    }
    void longTextsAreCut()
    {
        QFETCH(QString, key);
        QFETCH(int, length);
        QFETCH(int, kept);
        const QString text(length, QLatin1Char('w'));
        const QJsonObject note { { "noteId", 1 }, { key, text } };
        const QJsonObject list {
            { "status", 0 }, { "data", QJsonObject { { "resultData", QJsonArray { note } } } }
        };
        const std::optional<NoteListPage> page
            = readNoteListPage(reply(QJsonDocument(list).toJson()), 12, 34);
        // The size is checked too, as first() must not be called on an empty list.
        QVERIFY(page && page->notes.size() == 1);
        const NoteItemData &listed = page->notes.first();
        // Equality with the plain left part also shows that no mark, such as an ellipsis, is added
        // where the text was cut.
        QCOMPARE((key == "userName" ? listed.userName : listed.noteContent), text.left(kept));
        // A name is done here: the reply to an add does not fill userName, as the rows of
        // noteObject_data() show.
        if (key != "noteContent")
            return;
        // The same note read as a single object must meet the same limit as in a list.
        NoteItemData added;
        QVERIFY(readNoteObject(
            reply(QJsonDocument(QJsonObject { { "status", 0 }, { "data", note } }).toJson()),
            NoteReply::Add, added));
        QCOMPARE(added.noteContent, text.left(kept));
    }

    void noteObject_data()
    {
        QTest::addColumn<NoteReply>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<QString>("note"); // the note of 5 seconds, not saved, after the reply

        // One body for both kinds, so the rows "add" and "edit keeps the id" differ only by the
        // kind. Its userName and isFavoriteByOne are there to show that neither is taken over.
        const QByteArray all
            = json("{'status':0,'data':{'noteId':41,'noteContent':'new','isDisplayTime'"
                   ":false,'secondPoint':9,'isPublic':true,'notePicture':'https://f/"
                   "q.png','userName':'Ana','isFavoriteByOne':true}}");
        QTest::newRow("add") << NoteReply::Add << all << true
                             << "41|new|0|1||0|https://f/q.png|9|12|34";
        // The id of 41 is ignored and the record keeps the -1 it came with; the other fields are
        // read as for an add.
        QTest::newRow("edit keeps the id")
            << NoteReply::Edit << all << true << "-1|new|0|1||0|https://f/q.png|9|12|34";
        // An id of the wrong type leaves -1, yet the call succeeds. Keys the reply lacks keep the
        // record's own values: "old" and 5 seconds.
        QTest::newRow("add with the id as text")
            << NoteReply::Add << json("{'status':0,'data':{'noteId':'41'}}") << true
            << "-1|old|1|0||0||5|12|34";
        // Seconds of the wrong type overwrite the record's 5 with -1, whereas the text "old"
        // survives a wrong type.
        QTest::newRow("other types")
            << NoteReply::Add
            << json("{'status':0,'data':{'noteId':42,'noteContent':1,'isPublic':'yes','secondPoint'"
                    ":'9','notePicture':null}}")
            << true << "42|old|1|0||0||-1|12|34";
        // With status 0 the request counts as done even if there is nothing to read; the record
        // stays as it was.
        QTest::newRow("edit, data not an object")
            << NoteReply::Edit << json("{'status':0,'data':'ok'}") << true
            << "-1|old|1|0||0||5|12|34";
        QTest::newRow("add, data not an object")
            << NoteReply::Add << json("{'status':0,'data':[{'noteId':3}]}") << true
            << "-1|old|1|0||0||5|12|34";
        // A refusal returns false and leaves the record untouched, although its data holds a
        // usable id.
        QTest::newRow("refused") << NoteReply::Add << json("{'status':500,'data':{'noteId':41}}")
                                 << false << "-1|old|1|0||0||5|12|34";
    }
    void noteObject()
    {
        QFETCH(NoteReply, kind);
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeded);
        QFETCH(QString, note);
        // The record is both input and output: what the reply does not give must come out as set
        // here.
        NoteItemData record;
        record.classId = 12;
        record.lessonId = 34;
        record.noteContent = "old";
        record.secondPoint = 5;
        QCOMPARE(readNoteObject(reply(body), kind, record), succeeded);
        QCOMPARE(describe(record), note);
    }

    void uploadReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("url"); // "-": none
        // The address comes from the first element; the empty object after it does no harm.
        QTest::newRow("published")
            << json("{'status':0,'data':[{'publishUrl':'https://f/p.png'},{}]}")
            << "https://f/p.png";
        QTest::newRow("empty list") << json("{'status':0,'data':[]}") << "-";
        // The search does not go on past a bad first element, even though the second one has an
        // address.
        QTest::newRow("first not an object")
            << json("{'status':0,'data':[5,{'publishUrl':'https://f/p.png'}]}") << "-";
        QTest::newRow("address not text") << json("{'status':0,'data':[{'publishUrl':5}]}") << "-";
        QTest::newRow("data an object")
            << json("{'status':0,'data':{'publishUrl':'https://f/p.png'}}") << "-";
        QTest::newRow("refused") << QByteArray(
            "{'status':413,'data':[{'publishUrl':'https://f/p.png'}]}")
                                 << "-";
    }
    void uploadReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, url);
        // "-" stands for no address, so an address that was read as empty text would still show up
        // as a difference.
        QCOMPARE(readUploadReply(reply(body)).value_or("-"), url);
    }
};

QTEST_MAIN(NoteRepliesTest)
#include "tst_notereplies.moc"
