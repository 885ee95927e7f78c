// Note list pages against the local school service: one request at a time, and only the
// answers of the latest reload count.
#include "lessonfixture.h"
#include "notepager.h"

using localschool::LessonServices;
using qcorvane::NoteItemData;
using qcorvane::NotePager;
using qcorvane::NoteType;

// QSignalSpy keeps signal arguments as QVariants, so the list of notes needs a metatype to be read
// back with value().
Q_DECLARE_METATYPE(QList<qcorvane::NoteItemData>)

class NotePagerTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LessonFixture> m_school;

    int lessonA() const { return m_school->services.schoolClass().lessons.first().lessonId; }
    int classId() const { return m_school->services.schoolClass().classId; }
    // Gives the page numbers in the order the service received them. Filtering by path keeps
    // requests to other addresses out of the count.
    QStringList pagesAsked() const
    {
        QStringList pages;
        for (const auto &request : m_school->server.requests())
            if (request.path.contains("/v1/note_oem/classes/"))
                pages.append(request.query.queryItemValue("pageNum"));
        return pages;
    }

private slots:
    // Registered once, before the first spy on pageAnswered is built.
    void initTestCase() { qRegisterMetaType<QList<NoteItemData>>(); }
    void init()
    {
        m_school = std::make_unique<LessonFixture>();
        QVERIFY(m_school->signIn());
    }
    void cleanup() { m_school.reset(); }

    void slowPageOfAnEarlierLessonIsDropped()
    {
        auto &services = m_school->services;
        // Any id other than lessonA() will do; the notes added below give it content.
        const int lessonB = lessonA() + 1;
        services.addClassmateNote(lessonA(), "Mara", "of lesson A");
        services.addClassmateNote(lessonB, "Mara", "of lesson B");
        // A's page is answered well before B's, after the reload for B.
        services.scriptNoteCall(LessonServices::NoteCall::List, LessonServices::Misstep::Late, 200);
        // The scripted delays are used up in call order: 200 ms for lesson A's page and 800 ms for
        // lesson B's.
        services.scriptNoteCall(LessonServices::NoteCall::List, LessonServices::Misstep::Late, 800);
        NotePager pager(m_school->client.get(), NoteType::All);
        QSignalSpy answered(&pager, &NotePager::pageAnswered);
        pager.reload(classId(), lessonA());
        // Lesson A's request has to reach the service before the second reload, or lesson B's
        // could take the 200 ms entry.
        QTRY_COMPARE_WITH_TIMEOUT(pagesAsked().size(), 1, kWaitMs);
        // A reload is allowed while a page is loading, unlike requestNextPage(), and makes the
        // earlier answer stale.
        pager.reload(classId(), lessonB);
        QVERIFY(answered.wait(kWaitMs));
        // Lesson A's answer arrived first and gave no signal, so the only one is lesson B's.
        QCOMPARE(answered.size(), 1);
        const auto notes = answered.first().at(1).value<QList<NoteItemData>>();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().noteContent, QString("of lesson B"));
        QCOMPARE(notes.first().lessonId, lessonB);
        QCOMPARE(pager.currentPage(), 1);
    }

    void reachingTheBottomTwiceAsksOnce()
    {
        auto &services = m_school->services;
        for (int i = 0; i < 5; ++i)
            services.addClassmateNote(lessonA(), "Mara", QString::number(i));
        // Five notes at two per page make three pages of 2, 2 and 1 notes.
        services.setNotePaging(2);
        NotePager pager(m_school->client.get(), NoteType::All);
        QSignalSpy answered(&pager, &NotePager::pageAnswered);
        pager.reload(classId(), lessonA());
        QVERIFY(pager.loading());
        // Refused while the reload's own page is under way, so page 2 can't overtake page 1.
        QVERIFY(!pager.requestNextPage());
        QVERIFY(answered.wait(kWaitMs));
        for (int page = 2; page <= 3; ++page) {
            QVERIFY(pager.hasNextPage());
            QVERIFY(pager.requestNextPage());
            // The repeated call returns false and sends nothing; the list of pages asked confirms
            // it at the end.
            QVERIFY(!pager.requestNextPage());
            QVERIFY(answered.wait(kWaitMs));
            QCOMPARE(pager.currentPage(), page);
        }
        QVERIFY(!pager.hasNextPage());
        QVERIFY(!pager.requestNextPage());
        QCOMPARE(pagesAsked(), QStringList({ "1", "2", "3" }));
        QCOMPARE(answered.at(2).at(1).value<QList<NoteItemData>>().size(), 1);
    }

    // A page size of 0 or less gives no usable page count, even with 25 notes stated. A stated
    // total of 0 promises no further page, although three notes exist.
    void pagingThatPromisesNothingAsksNoMore_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("statedTotal");
        QTest::newRow("page size 0") << 0 << 25;
        QTest::newRow("page size -1") << -1 << 25;
        QTest::newRow("total 0") << 2 << 0;
    }
    void pagingThatPromisesNothingAsksNoMore()
    {
        QFETCH(int, pageSize);
        QFETCH(int, statedTotal);
        for (int i = 0; i < 3; ++i)
            m_school->services.addClassmateNote(lessonA(), "Mara", QString::number(i));
        m_school->services.setNotePaging(pageSize, statedTotal);
        NotePager pager(m_school->client.get(), NoteType::All);
        QSignalSpy answered(&pager, &NotePager::pageAnswered);
        pager.reload(classId(), lessonA());
        QVERIFY(answered.wait(kWaitMs));
        // The first signal argument tells whether the page succeeded and the second holds its
        // notes. Odd paging values don't make the page itself fail.
        QVERIFY(answered.first().at(0).toBool());
        QVERIFY(!pager.hasNextPage());
        QVERIFY(!pager.requestNextPage());
    }

    void refusedPageCanBeAskedAgain()
    {
        m_school->services.addClassmateNote(lessonA(), "Mara", "hers");
        // The refusal is scripted for one call only, so the second reload gets a normal answer.
        m_school->services.scriptNoteCall(LessonServices::NoteCall::List,
                                          LessonServices::Misstep::Refuse);
        NotePager pager(m_school->client.get(), NoteType::All);
        QSignalSpy answered(&pager, &NotePager::pageAnswered);
        pager.reload(classId(), lessonA());
        QVERIFY(answered.wait(kWaitMs));
        QVERIFY(!answered.first().at(0).toBool());
        // A failed page must clear the loading state, or requestNextPage() would stay blocked.
        QVERIFY(!pager.loading());
        pager.reload(classId(), lessonA());
        QVERIFY(answered.wait(kWaitMs));
        QVERIFY(answered.last().at(0).toBool());
        QCOMPARE(answered.last().at(1).value<QList<NoteItemData>>().size(), 1);
    }
};

QTEST_GUILESS_MAIN(NotePagerTest)
#include "tst_notepager.moc"
