// The two lists of the download page as the model's changes reach them through the page:
// what a downloading row says in each state, and the downloaded tree's order, sizes, folding
// and marks. Nothing is queued, so nothing leaves the process.
#include "downloadpage.h"
#include "downloadsroot.h"
#include "lessondownloadedlistviewclassitem.h"
#include "lessondownloadedlistviewunititem.h"
#include "lessondownloadlist.h"
#include "lessondownloadmanangerwidget.h"
#include "statuspictures.h"

#include <QVBoxLayout>
#include <QtTest>

using qcorvane::LessonDownload;

namespace {

// Takes the unit before the lesson, while addedLesson takes it last. Records start as Paused, so
// adding them asks for no download.
LessonDownload paused(int classId, int unitId, int lessonId)
{
    LessonDownload download = addedLesson(classId, lessonId, unitId);
    download.className = QStringLiteral("Class %1").arg(classId);
    download.downloadStatus = LessonDownload::Paused;
    return download;
}

// Every text of the row whole, every button the row shows inside it and apart from the others.
void checkRoomOf(QWidget *row)
{
    // A failed QVERIFY2 leaves only this helper: the test is marked as failed, but the caller goes
    // on. The class name in the message tells which kind of row it was.
    const QByteArray name = row->metaObject()->className();
    QList<QRect> buttons;
    for (QWidget *part : row->findChildren<QWidget *>()) {
        // Measured against the row, so parts the row hides itself are skipped. Buttons must pass
        // the stricter isVisible further down, which also needs the row's own parents shown.
        if (!part->isVisibleTo(row))
            continue;
        // Parts may be nested at different depths, so their places are mapped into the row's
        // coordinates before they are compared.
        const QRect rect(part->mapTo(row, QPoint(0, 0)), part->size());
        auto *label = qobject_cast<QLabel *>(part);
        if (label && !label->text().isEmpty())
            QVERIFY2(label->width() >= label->sizeHint().width(),
                     name + ' ' + label->text().toUtf8());
        if (!qobject_cast<QPushButton *>(part))
            continue;
        QVERIFY2(part->isVisible() && row->rect().contains(rect),
                 name + ' ' + part->objectName().toLatin1());
        // Only buttons already collected are compared, so each pair is tested once. Buttons that
        // merely touch pass: x 0 to 9 and x 10 to 19 do not intersect.
        for (const QRect &other : qAsConst(buttons))
            QVERIFY2(!other.intersects(rect), name + ' ' + part->objectName().toLatin1());
        buttons << rect;
    }
}

// Size hints, not actual heights, so the result does not depend on a layout pass having run.
QList<int> heights(const QList<qcorvane::LessonDownloadedListViewClassItem *> &rows)
{
    QList<int> found;
    for (const auto *row : rows)
        found << row->sizeHint().height();
    return found;
}

} // namespace

class DownloadListsTest : public QObject
{
    Q_OBJECT

private:
    DownloadsRoot m_root;
    std::unique_ptr<qcorvane::LessonDownloadList> m_model;
    std::unique_ptr<qcorvane::LessonDownloadManangerWidget> m_page;
    std::unique_ptr<QWidget> m_window;

    void setStatus(int classId, int lessonId, LessonDownload::Status status)
    {
        m_model->setDownloadStatus(m_model->indexOf(classId, lessonId), status);
    }
    // Asked from the page at each call, because theTreeKeepsItsOrder replaces the page half-way.
    qcorvane::LessonDownloadedListView *tree() const { return m_page->downloadedList(); }
    // The page in a window of that size, laid out as a host lays it out.
    bool showInWindow(const QSize &size)
    {
        // The layout makes the page a child of the window while m_page still owns it, so the page
        // has to be deleted before the window is.
        m_window = std::make_unique<QWidget>();
        (new QVBoxLayout(m_window.get()))->addWidget(m_page.get());
        m_window->resize(size);
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get());
    }

private slots:
    void init()
    {
        // The page is built on a raw pointer to the model, so the model comes first here and goes
        // last in cleanup.
        m_model = std::make_unique<qcorvane::LessonDownloadList>();
        m_model->reload(5);
        m_page = std::make_unique<qcorvane::LessonDownloadManangerWidget>(m_model.get());
        m_page->resize(700, 600);
        m_page->show();
    }
    void cleanup()
    {
        // The page may be the window's child. Deleted first, it leaves its parent; the other way
        // round the window would delete it and m_page would free it again.
        m_page.reset();
        m_window.reset();
        // Records outlive the model object, so they are removed for the next test to start empty.
        // Going from the end keeps the remaining indexes valid.
        for (int i = m_model->downloads().size() - 1; i >= 0; --i)
            m_model->removeDownload(i);
        m_model.reset();
    }

    void aDownloadingRowShowsItsState_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("content");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("ring");
        QTest::addColumn<bool>("enabled");
        // 100 × 1024 × 1024 bytes. The 13107200 received below are 12.5 × 1024 × 1024, hence both
        // "12.5MB" and 12.5%.
        const qint64 mb100 = 104857600;
        // The button's picture is that of the other state: "paused" while downloading,
        // "downloading" while paused.
        QTest::newRow("downloading") << 3 << 0 << qint64(13107200) << mb100 << "Downloading12.5%"
                                     << "12.5MB/100.0MB"
                                     << "color:#49B849;"
                                     << "paused" << true << true;
        QTest::newRow("paused") << 4 << 0 << qint64(13107200) << mb100 << "Paused"
                                << "12.5MB/100.0MB"
                                << "color:#999999;"
                                << "downloading" << true << true;
        // With a total of 0 there is no share to show, so the byte text, its colour and the ring
        // are all absent.
        QTest::newRow("waiting, nothing yet") << 2 << 0 << qint64(0) << qint64(0) << "Waiting"
                                              << ""
                                              << ""
                                              << "waiting" << false << true;
        // Five bytes of ten round to 0.0 MB each. The text still appears since the total isn't 0,
        // but a failed row draws no ring although half has arrived.
        QTest::newRow("failure") << 6 << 0 << qint64(5) << qint64(10) << "Failure"
                                 << "0.0MB/0.0MB"
                                 << "color:#999999;"
                                 << "failure" << false << true;
        // The content state wins over the download status: this row is paused, yet it reads as
        // invalid and its button is disabled, without a picture.
        QTest::newRow("class expired") << 4 << 1 << qint64(50) << qint64(100) << "Invalid class"
                                       << "0.0MB/0.0MB"
                                       << "color:#999999;"
                                       << "" << false << false;
        QTest::newRow("lesson invalid") << 6 << 2 << qint64(0) << qint64(0) << "Invalid lesson"
                                        << ""
                                        << ""
                                        << "" << false << false;
        // Unlike the two invalid states, changed content leaves the button enabled, with the
        // failure picture.
        QTest::newRow("content changed")
            << 4 << 4 << qint64(60) << qint64(100) << "Content changed."
            << "0.0MB/0.0MB"
            << "color:#999999;"
            << "failure" << false << true;
    }
    void aDownloadingRowShowsItsState()
    {
        QFETCH(int, status);
        QFETCH(int, content);
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        QFETCH(QString, bytes);
        QFETCH(QString, colour);
        QFETCH(QString, icon);
        QFETCH(bool, ring);
        QFETCH(bool, enabled);
        m_model->addDownloads({ paused(9, 1, 91) });
        // The second argument is 0 in every case, so the 12.5% expected of the first one has to
        // come from the two byte counts.
        m_model->setDownloadPercent(0, 0, received, total);
        // The record starts as Paused. Going through Waiting makes the next call a real change for
        // the paused cases too.
        m_model->setDownloadStatus(0, LessonDownload::Waiting);
        m_model->setDownloadStatus(0, LessonDownload::Status(status));
        m_model->setDownloadContentStatus(0, LessonDownload::ContentStatus(content));
        auto *row = downloadingRow(m_page->downloadingList(), 91);
        auto *button = row->findChild<QPushButton *>("status");
        // A fixed size, so that the ring is sampled at the same places in each case.
        button->resize(40, 40);
        const StatusPicture picture(button);
        QCOMPARE(labelText(row, "status"), text);
        QCOMPARE(labelText(row, "bytes"), bytes);
        QCOMPARE(row->findChild<QLabel *>("bytes")->styleSheet(), colour);
        QCOMPARE(picture.icon(), icon);
        // 12.5% of a full turn is 45 degrees, so the ring covers 20 and has ended before 90.
        QCOMPARE(picture.ringAt(20), ring);
        QCOMPARE(picture.ringAt(90), false);
        QCOMPARE(button->isEnabled(), enabled);
    }

    // Classes as their first finished lesson comes, units as first met, a class finishing later
    // after the class of the finished record before it, or at the top when none is.
    void theTreeKeepsItsOrder()
    {
        // The order of the records decides the places later: class 4 is first here but finishes
        // last. In class 1 the lesson of unit 2 stands before that of unit 1.
        m_model->addDownloads({ paused(4, 1, 41), paused(1, 2, 11), paused(1, 1, 12),
                                paused(2, 1, 21), paused(3, 1, 31) });
        for (const int lesson : { 11, 12 })
            setStatus(1, lesson, LessonDownload::Finished);
        setStatus(2, 21, LessonDownload::Finished);
        auto classes = [this] {
            QList<int> ids;
            for (const auto *row : tree()->classItems())
                ids << row->classId();
            return ids;
        };
        QCOMPARE(classes(), (QList<int> { 1, 2 }));
        setStatus(3, 31, LessonDownload::Finished);
        QCOMPARE(classes(), (QList<int> { 1, 2, 3 }));
        // No finished record stands before class 4, so it goes to the top. Class 3 went after
        // class 2, whose record comes just before its own.
        setStatus(4, 41, LessonDownload::Finished);
        QCOMPARE(classes(), (QList<int> { 4, 1, 2, 3 }));
        // A class title and a unit title are 50 each and a lesson 57, so class 4 has 50 + 50 + 57
        // = 157. Class 1 has two units and two lessons: 50 + 100 + 114 + 8 = 272.
        QCOMPARE(heights(tree()->classItems()), (QList<int> { 157, 272, 165, 165 }));
        QCOMPARE(tree()->classItems().at(0)->property("first").toBool(), true);
        QCOMPARE(tree()->classItems().at(1)->property("first").toBool(), false);

        // The same order from the model when the page is made again.
        m_page = std::make_unique<qcorvane::LessonDownloadManangerWidget>(m_model.get());
        QCOMPARE(classes(), (QList<int> { 4, 1, 2, 3 }));
        QList<int> units;
        for (const auto *unit : tree()->classItems().at(1)->units())
            units << unit->unitId();
        QCOMPARE(units, (QList<int> { 2, 1 }));
    }

    // 50 a title, 57 a lesson, 8 more below the first class; folding and removing shrink it.
    void rowsSizeFoldAndMark()
    {
        m_model->addDownloads({ paused(1, 1, 11), paused(1, 2, 12), paused(2, 1, 21),
                                paused(2, 1, 22), paused(2, 1, 23) });
        for (const LessonDownload &download : m_model->downloads())
            setStatus(download.classId, download.lessonId, LessonDownload::Finished);
        // Class 1: 50 + 2 × (50 + 57) = 264. Class 2: 50 + 50 + 3 × 57 + 8 = 279.
        QCOMPARE(heights(tree()->classItems()), (QList<int> { 264, 279 }));
        auto *second = tree()->classItems().at(1);
        auto *unit = second->units().first();
        QList<bool> last;
        for (const auto *row : unit->items())
            last << row->property("last").toBool();
        QCOMPARE(last, (QList<bool> { false, false, true }));

        // A folded unit keeps its title of 50, so the class falls to 50 + 50 + 8 = 108. With the
        // class itself folded, 50 + 8 = 58 remain. Both are unfolded again for the sums that
        // follow.
        click(unit->findChild<QFrame *>("unit_title_frame"), "download_expand");
        QCOMPARE(unit->sizeHint().height(), 50);
        QCOMPARE(second->sizeHint().height(), 108);
        click(unit->findChild<QFrame *>("unit_title_frame"), "download_expand");
        click(second->findChild<QFrame *>("class_title_frame"), "download_expand");
        QCOMPARE(second->sizeHint().height(), 58);
        click(second->findChild<QFrame *>("class_title_frame"), "download_expand");

        // Lesson 23 carried the "last" mark, which has to pass to the row before it.
        m_model->removeDownload(2, 23);
        QVERIFY(unit->items().at(1)->property("last").toBool());
        QCOMPARE(second->sizeHint().height(), 58 + 50 + 2 * 57);
        m_model->removeDownload(1, 11);
        m_model->removeDownload(1, 12);
        QCOMPARE(tree()->classItems().size(), 1);
        // The same widget moves up and is not made anew. As the first class it loses the extra 8:
        // 50 + 50 + 114 = 214.
        QCOMPARE(tree()->classItems().first(), second);
        QVERIFY(second->property("first").toBool());
        QCOMPARE(second->sizeHint().height(), 50 + 50 + 2 * 57);
    }

    // A host that gives the page less room than its rows need gets a wider page: long names
    // elided, sizes, states and every button of a row shown whole.
    void rowsKeepTheirRoom()
    {
        const QString longName = QStringLiteral("Colours and shapes of the long afternoon lesson");
        LessonDownload downloading = paused(1, 1, 11);
        downloading.lessonName = longName;
        downloading.className = longName;
        LessonDownload downloaded = paused(1, 1, 12);
        downloaded.lessonName = longName;
        m_model->addDownloads({ downloading, downloaded });
        // Gives a record a byte text such as "12.5MB/100.0MB", which then needs room in its row as
        // well.
        m_model->setDownloadPercent(0, 12, 13107200, 104857600);
        setStatus(1, 12, LessonDownload::Finished);
        QVERIFY(showInWindow(QSize(360, 600)));

        QTRY_VERIFY(m_page->width() >= m_page->minimumSizeHint().width());
        // The layout imposes its minimum width on a top-level window, so the window itself grows
        // past the 360 asked for.
        QVERIFY(m_window->width() > 360);
        checkRoomOf(downloadingRow(m_page->downloadingList(), 11));
        m_page->setCurrentView(qcorvane::DownloadedView);
        auto *row = downloadedRow(tree(), 12);
        // The downloaded list is hidden until the view is switched, and checkRoomOf wants its
        // buttons really visible.
        QTRY_VERIFY(row->isVisible());
        QTRY_VERIFY(m_page->width() >= m_page->minimumSizeHint().width());
        checkRoomOf(row);
        // checkRoomOf passes over hidden parts, so a button that was hidden for lack of room would
        // go unnoticed without these two checks.
        QVERIFY(row->findChild<QPushButton *>("play")->isVisible());
        QVERIFY(row->findChild<QPushButton *>("remove")->isVisible());
    }

    // With looks as a host gives them (the checked tab bold, no padding, the tools' icons beside
    // their labels), no text of the tabs and the tool bars is cut, however narrow the window.
    void barsHoldTheirTexts()
    {
        m_page->setStyleSheet(QStringLiteral(
            "QPushButton#tab { border: none; font-size: 16px; }"
            "QPushButton#tab:checked { font-weight: bold; }"
            "QPushButton#start, QPushButton#pause, QPushButton#delete { border: none; }"
            "QFrame#start_icon, QFrame#pause_icon, QFrame#delete_icon { min-width: 16px; }"));
        QVERIFY(showInWindow(QSize(100, 400)));
        // Each view shows its own tool bar and checks its own tab, so both have to be visited.
        for (const auto view : { qcorvane::DownloadedView, qcorvane::DownloadingView }) {
            m_page->setCurrentView(view);
            for (auto *tab : m_page->findChildren<QPushButton *>(QStringLiteral("tab"))) {
                // Measured in bold even for the tab that is not checked now, so that its text
                // still fits once it is chosen.
                QFont bold = tab->font();
                bold.setBold(true);
                const int needed = QFontMetrics(bold).horizontalAdvance(tab->text());
                QTRY_VERIFY2(tab->width() >= needed, qPrintable(tab->text()));
            }
            for (auto *label : m_page->findChildren<QLabel *>()) {
                if (label->objectName().endsWith(QLatin1String("_text")) && label->isVisible())
                    QTRY_VERIFY2(label->width() >= label->sizeHint().width(),
                                 qPrintable(label->text()));
            }
        }
    }

    // Removing the last row disables the tools and shows the prompt, the same one each time.
    void anEmptyListShowsItsPrompt()
    {
        auto *list = m_page->downloadingList();
        QVERIFY(list->prompt()->isVisibleTo(list));
        // Kept to show later that the prompt is hidden and shown again, not replaced by another
        // widget.
        QFrame *prompt = list->prompt();
        m_model->addDownloads({ paused(1, 1, 11) });
        QVERIFY(!list->prompt()->isVisibleTo(list));
        QVERIFY(list->findChild<QPushButton *>("start")->isEnabled());
        m_model->removeDownload(1, 11);
        QCOMPARE(list->prompt(), prompt);
        QVERIFY(prompt->isVisibleTo(list));
        // The prompt covers the whole list, tool bar included.
        QCOMPARE(prompt->geometry(), list->rect());
        for (const char *name : { "start", "pause", "delete" })
            QVERIFY(!list->findChild<QPushButton *>(name)->isEnabled());
        // The downloaded tree had no row at any time in this test, so its prompt and its disabled
        // tool are those of a list that was empty from the start.
        QVERIFY(!tree()->findChild<QPushButton *>("delete")->isEnabled());
        QCOMPARE(tree()->prompt()->findChild<QLabel *>("prompt_label")->text(),
                 QString("no download"));
    }
};

QTEST_MAIN(DownloadListsTest)
#include "tst_downloadlists.moc"
