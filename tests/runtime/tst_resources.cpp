/*
 * Checks how a resource id and extension become a local path, how a record's url is joined to a
 * root, and which of the two a caller gets as the address. A log handler installed once collects
 * the complaints about refused names, and the list is emptied before each test so that a row
 * counts only its own. The remaining tests look at the table of resources and its views.
 */
#include "coursewarefixture.h"

#include "runtime/resource.h"
#include "runtime/resourcefilepath.h"
#include "runtime/resourcemanager.h"

#include "logstream.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace kivqplayer;

// Resource ids and extensions come from downloaded documents: only plain names become files.
class ResourcesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        kivqbase::installLogHandler(kivqbase::LogHandler(
            [this](int level, const QString &line) {
                // A refused name is logged at level 3, so other messages do not disturb the count.
                if (level == 3)
                    m_refusals << line;
            },
            this));
    }

    void init()
    {
        m_refusals.clear();
        QVERIFY(m_root.isValid());
    }

    // A null file marks a name that must be refused. Otherwise the column holds the file name
    // expected under the root.
    void filePath_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "img-1"
                               << "png"
                               << "img-1.png";
        // The dot is added even when the extension is empty, so the file name ends in it.
        QTest::newRow("underscore, no extension") << "a_B9"
                                                  << ""
                                                  << "a_B9.";
        QTest::newRow("parent") << "../x"
                                << "png" << QString();
        QTest::newRow("separator") << "a/b"
                                   << "png" << QString();
        QTest::newRow("backslash") << "a\\b"
                                   << "png" << QString();
        // The character is appended on its own because a string literal would end at it.
        QTest::newRow("nul") << QString("a") + QChar(0) + "b"
                             << "png" << QString();
        // Percent signs are refused as they stand, without being decoded first.
        QTest::newRow("encoded parent") << "%2e%2e"
                                        << "png" << QString();
        QTest::newRow("dots") << ".."
                              << "" << QString();
        // The extension has to pass the same check as the id, since it too ends up in the path.
        QTest::newRow("extension climbs") << "a"
                                          << "/../../x" << QString();
        QTest::newRow("non-ascii") << QString::fromUtf8("b\xc3\xa4r") << "png" << QString();
    }

    void filePath()
    {
        QFETCH(QString, id);
        QFETCH(QString, extension);
        QFETCH(QString, file);
        // Tests for null, not for empty: a null file means refusal, and then the expected path is
        // null as well.
        const QString expected = file.isNull() ? QString() : QDir(m_root.path()).filePath(file);
        QCOMPARE(resourceFilePath(m_root.path(), id, extension), expected);
        // Counted here because the lookups further down may log the same refusal again.
        QCOMPARE(m_refusals.size(), file.isNull() ? 1 : 0);

        // Both forms of the courseware agree, with and without a record.
        const QString listed = coursewareXml(
            QStringLiteral("<resources><res id=\"%1\" extension=\"%2\" url=\"r/f\"/></resources>")
                .arg(id.toHtmlEscaped(), extension.toHtmlEscaped()));
        LoadedCourseware lesson;
        lesson.courseware.setResourceRootDir(m_root.path());
        lesson.courseware.loadFromXml(listed);
        QCOMPARE(lesson.courseware.resourceAbsoluteFilePath(id, extension), expected);
        // The form without an extension takes it from the record, so it is tried only if the id
        // was really listed. A document containing a NUL character, for one, is not valid XML.
        if (lesson.courseware.resource(id))
            QCOMPARE(lesson.courseware.resourceAbsoluteFilePath(id), expected);
    }

    void emptyIdIsAbsentWithoutComplaint()
    {
        // An empty id simply means that there is no resource. It gives a null path but, unlike a
        // malformed id, no log line.
        QVERIFY(resourceFilePath(m_root.path(), QString(), "json").isNull());
        LoadedCourseware lesson;
        QVERIFY(lesson.courseware.resourceAbsoluteFilePath("", "json").isNull());
        // Without a record there is no extension to use, so the path is null. When the caller
        // supplies one, an unlisted id still gets a path.
        QVERIFY(lesson.courseware.resourceAbsoluteFilePath("unlisted").isNull());
        QVERIFY(!lesson.courseware.resourceAbsoluteFilePath("unlisted", "json").isNull());
        QVERIFY(m_refusals.isEmpty());
    }

    void urls_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("joined");
        // Root and url are joined by exactly one slash, whichever of the two brings one along.
        QTest::newRow("both slashes") << "http://127.0.0.1/a/"
                                      << "/r/p.png"
                                      << "http://127.0.0.1/a/r/p.png";
        QTest::newRow("neither") << "http://127.0.0.1/a"
                                 << "r/p.png"
                                 << "http://127.0.0.1/a/r/p.png";
        QTest::newRow("root only") << "http://127.0.0.1/a/"
                                   << "r/p.png"
                                   << "http://127.0.0.1/a/r/p.png";
        QTest::newRow("url only") << "http://127.0.0.1/a"
                                  << "/r/p.png"
                                  << "http://127.0.0.1/a/r/p.png";
        // A record cannot replace the root: even a complete url is appended to it.
        QTest::newRow("absolute record") << "http://127.0.0.1/a"
                                         << "http://h/p.png"
                                         << "http://127.0.0.1/a/http://h/p.png";
        // Without a root there is no result, although the record's url could be used on its own.
        QTest::newRow("no root") << ""
                                 << "http://h/p.png" << QString();
    }

    void urls()
    {
        QFETCH(QString, root);
        QFETCH(QString, url);
        QFETCH(QString, joined);
        LoadedCourseware lesson(
            coursewareXml(QStringLiteral("<resources><res id=\"p\" extension=\"png\" url=\"%1\"/>"
                                         "<res id=\"e\" extension=\"png\"/></resources>")
                              .arg(url)));
        lesson.courseware.setResourceRootUrl(root);
        QCOMPARE(lesson.courseware.resourceAbsoluteUrl("p"), joined);
        // A record without a url and an id without a record both give null, not the bare root.
        QVERIFY(lesson.courseware.resourceAbsoluteUrl("e").isNull());
        QVERIFY(lesson.courseware.resourceAbsoluteUrl("missing").isNull());
    }

    void addresses()
    {
        LoadedCourseware lesson(coursewareXml(
            "<resources><res id=\"p\" extension=\"png\" url=\"r/p.png\"/></resources>"));
        Courseware &courseware = lesson.courseware;
        courseware.setResourceRootDir(m_root.path());
        const QString path = QDir(m_root.path()).filePath("p.png");
        // The choice depends on what is there. With no root url set, the local path is returned
        // even though the file does not exist yet.
        QCOMPARE(courseware.resourceAbsoluteAddress("p"), path);
        courseware.setResourceRootUrl("http://127.0.0.1/c");
        // Now that a root url is known, the missing file makes the remote address win.
        QCOMPARE(courseware.resourceAbsoluteAddress("p"), QString("http://127.0.0.1/c/r/p.png"));
        // An empty file is enough to switch back to the local path. The courseware is not told
        // about it, so the disk is looked at again on each call.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(courseware.resourceAbsoluteAddress("p"), path);
    }

    void resourceViews()
    {
        LoadedCourseware lesson(coursewareXml(
            "<resources><res id=\"b\" extension=\"PNG\" url=\"u\" size=\"12\" type=\"image\"/>"
            "<res id=\"a\" extension=\"ttf\" type=\"font\"/></resources>"));
        ResourceManager *table = lesson.courseware.resourceManager();
        // The table is ordered by id, not by position in the document: "a" is listed second but
        // comes first.
        QCOMPARE(table->at(0).id(), QString("a"));
        QVERIFY(!table->at(0).isValid());
        // The extension is turned to lower case, from PNG to png.
        QCOMPARE(table->at(1).extension(), QString("png"));
        QCOMPARE(table->at(1).size(), 12);
        QVERIFY(table->at(1).isValid());
        // An index equal to the count is one past the end. It gives an invalid view with size 0
        // and null texts.
        const Resource empty = table->at(table->count());
        QVERIFY(!empty.isValid());
        QCOMPARE(empty.size(), 0);
        QVERIFY(empty.id().isNull());
        QVERIFY(empty.url().isNull());
        // The id is the last path segment without the query and without its last suffix only, so
        // abc.tar.gz becomes abc.tar.
        QCOMPARE(ResourceManager::resourceIdByUrl("http://h/x/abc.tar.gz?x=1"), QString("abc.tar"));
        QCOMPARE(table->tempDir(), QDir::tempPath());
    }

private:
    // Shared by all tests of the run, so the file created in addresses() stays until the object is
    // destroyed.
    QTemporaryDir m_root;
    QStringList m_refusals;
};

QTEST_GUILESS_MAIN(ResourcesTest)
#include "tst_resources.moc"
