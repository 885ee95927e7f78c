// Every text a student sees fits its room: the visible labels, buttons and tabs of the login
// window, the main window, the lesson window with its note panel, the download page and the
// class download dialog, walked as they paint, on the screen this runs on (ctest runs it at
// 1280 x 800 and 1366 x 768). A text may be shorter than it is only when it is elided with its
// whole as tool tip. Each window lies on the screen's free area.
#include "classaddtodownloadlisttoast.h"
#include "classdownloadlistdialog.h"
#include "classlessonhost.h"
#include "commonwnd.h"
#include "corvane.h"
#include "corvaneview.h"
#include "corvanewidget.h"
#include "downloadmanagerwidget.h"
#include "formlogin.h"
#include "im.h"
#include "lessondownloadlist.h"
#include "lessondownloadmanangerwidget.h"
#include "lessonplayer.h"
#include "lessonschool.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "notelistwidget.h"
#include "notewidget.h"
#include "paintedtexts.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using lessonwindow::ClassLessonHost;
using qcorvane::LessonDownload;

namespace {

enum class Place {
    Login,
    Main,
    Lesson,
    Notes,
    NoteEditor,
    DownloadDialog,
    AddedToast,
    Downloading,
    Downloaded
};

} // namespace

Q_DECLARE_METATYPE(Place)

class TextRoomTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void textsFitTheirRoom_data();
    void textsFitTheirRoom();

private:
    // Brings the place up as a student gets there; its window, or null.
    QWidget *reach(Place place);
    QWidget *openLesson();
    // Runs the step that opens a modal dialog, and the check on the dialog while it is open.
    void whileModal(const std::function<void()> &open,
                    const std::function<void(qcorvane::ClassDownloadListDialog *)> &check);
    qcorvane::CorvaneView *view() const
    {
        return m_host->lessonWidget()->findChild<qcorvane::CorvaneView *>();
    }
    qcorvane::LessonDownloadList *downloads() const
    {
        return m_host->corvane()->findChild<qcorvane::LessonDownloadList *>();
    }
    QWidget *toast() const { return view()->findChild<qcorvane::ClassAddToDownloadListToast *>(); }
    // A download record of the class's lesson, with what the lesson service says of it.
    LessonDownload record(int lessonIndex) const;

    std::unique_ptr<MainWindowFixture> m_app;
    std::unique_ptr<LessonSchool> m_school;
    std::unique_ptr<ClassLessonHost> m_host;
    TextWalk m_dialog;
};

void TextRoomTest::cleanupTestCase()
{
    m_app.reset();
    m_host.reset();
    if (m_school)
        ClassLessonHost::uninitialize();
    m_school.reset();
}

void TextRoomTest::textsFitTheirRoom_data()
{
    QTest::addColumn<Place>("place");
    // The least number of texts the walk must see there: the login and main windows show web
    // pages, whose texts are not widgets'.
    QTest::addColumn<int>("least");
    QTest::newRow("login window") << Place::Login << 0;
    QTest::newRow("main window") << Place::Main << 0;
    QTest::newRow("lesson window") << Place::Lesson << 3;
    QTest::newRow("note panel") << Place::Notes << 6;
    QTest::newRow("new note") << Place::NoteEditor << 9;
    QTest::newRow("class download dialog") << Place::DownloadDialog << 6;
    QTest::newRow("added to list toast") << Place::AddedToast << 8;
    QTest::newRow("download page, downloading") << Place::Downloading << 12;
    QTest::newRow("download page, downloaded") << Place::Downloaded << 6;
}

void TextRoomTest::textsFitTheirRoom()
{
    QFETCH(Place, place);
    QFETCH(int, least);
    QWidget *window = reach(place);
    QVERIFY(window);
    if (place == Place::DownloadDialog) {
        for (const QString &cut : qAsConst(m_dialog.cuts))
            qWarning().noquote() << cut;
        QVERIFY2(m_dialog.cuts.isEmpty(), "texts cut: listed above");
        QVERIFY(m_dialog.texts >= least);
        return;
    }
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const TextWalk walk = walkTexts(window);
    QStringList faults = walk.cuts;
    const QRect free = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (!free.contains(frame)) {
        faults << QStringLiteral("the window, %1 x %2 at %3, %4, is not on "
                                 "the free area of "
                                 "%5 x %6 at %7, %8")
                      .arg(frame.width())
                      .arg(frame.height())
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(free.width())
                      .arg(free.height())
                      .arg(free.x())
                      .arg(free.y());
    }
    // The login, main and lesson windows open centred on the screen; the
    // download page over the lesson window.
    const bool centred = place == Place::Login || place == Place::Main || place == Place::Lesson;
    if (centred
        && (qAbs(frame.center().x() - free.center().x()) > 1
            || qAbs(frame.center().y() - free.center().y()) > 1))
        faults << QStringLiteral("the window is not centred on the screen");
    if (place == Place::Lesson && window->windowTitle() != QCoreApplication::applicationName())
        faults << QStringLiteral("the lesson window is titled \"%1\"").arg(window->windowTitle());
    for (const QString &fault : faults)
        qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(), "texts cut or the window off the screen: listed above");
    QVERIFY2(walk.texts >= least, qPrintable(QString::number(walk.texts)));
}

QWidget *TextRoomTest::reach(Place place)
{
    switch (place) {
    case Place::Login:
        m_app = std::make_unique<MainWindowFixture>(32);
        m_app->createWindow();
        return m_app->window()->loginWindow() ? m_app->window()->loginWindow()->getWnd() : nullptr;
    case Place::Main:
        // The form comes where it belongs once it shows its page.
        if (!m_app || !m_app->logInLearner()
            || !QTest::qWaitFor([] { return IM::getInstance()->isMainFormPageShown(); }, kWaitMs))
            return nullptr;
        return IM::getInstance()->getMainForm();
    case Place::Lesson:
        m_app.reset();
        return openLesson();
    case Place::Notes: {
        // The strip's note button; the panel's first page read.
        QTest::mouseClick(view()->findChild<QPushButton *>(QStringLiteral("note_button")),
                          Qt::LeftButton);
        auto *add = view()->findChild<QWidget *>(QStringLiteral("note_add_btn"));
        if (!add || !QTest::qWaitFor([add] { return add->isVisible(); }, kWaitMs))
            return nullptr;
        return m_host->window();
    }
    case Place::NoteEditor: {
        // The header's add: a new note in its editor at the top.
        QTest::mouseClick(view()->findChild<QPushButton *>(QStringLiteral("note_add_btn")),
                          Qt::LeftButton);
        QWidget *editor = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    editor = view()->findChild<QWidget *>(QStringLiteral("edit_content"));
                    return editor && editor->isVisible();
                },
                kWaitMs))
            return nullptr;
        return m_host->window();
    }
    case Place::DownloadDialog: {
        // The player's download button; the dialog walked while it is up, then its
        // "Download" with the playing lesson ticked.
        QWidget *dialogWindow = nullptr;
        m_dialog = {};
        whileModal(
            [this] {
                auto *button
                    = m_host->lessonWidget()->findChild<QPushButton *>(QStringLiteral("download"));
                if (button && button->isEnabled())
                    QTest::mouseClick(button, Qt::LeftButton);
            },
            [&](qcorvane::ClassDownloadListDialog *dialog) {
                dialogWindow = dialog;
                m_dialog = walkTexts(dialog);
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("download")),
                                  Qt::LeftButton);
            });
        return dialogWindow;
    }
    case Place::AddedToast:
        if (!QTest::qWaitFor([this] { return toast() && toast()->isVisible(); }, kWaitMs))
            return nullptr;
        return m_host->window();
    case Place::Downloading: {
        // Two more lessons on the page: one on its way, one paused.
        LessonDownload downloading = record(1);
        downloading.downloadStatus = LessonDownload::Downloading;
        LessonDownload paused = record(1);
        paused.lessonId += 100;
        paused.unitName = QStringLiteral("Unit two");
        paused.lessonName = QStringLiteral("Numbers and letters");
        paused.downloadStatus = LessonDownload::Paused;
        downloads()->addDownloads({ downloading, paused });
        downloads()->setDownloadPercent(
            downloads()->indexOf(downloading.classId, downloading.lessonId), 42, 13107200,
            31207200);
        downloads()->setDownloadPercent(downloads()->indexOf(paused.classId, paused.lessonId), 10,
                                        1048576, 10485760);
        // The toast's link brings the page up.
        if (!toast())
            return nullptr;
        QTest::mouseClick(toast()->findChild<QPushButton *>(QStringLiteral("download")),
                          Qt::LeftButton);
        QWidget *page = m_host->downloads()->window();
        if (!QTest::qWaitFor([page] { return page->isVisible(); }, kWaitMs))
            return nullptr;
        return page;
    }
    case Place::Downloaded: {
        // The playing lesson downloaded, on the page's other tab.
        const LessonDownload done = record(0);
        if (!QTest::qWaitFor(
                [&] {
                    return downloads()->downloadStatus(done.classId, done.lessonId)
                        == LessonDownload::Finished;
                },
                6 * kWaitMs))
            return nullptr;
        for (QPushButton *tab :
             m_host->downloads()->findChildren<QPushButton *>(QStringLiteral("tab"))) {
            if (!tab->isChecked())
                QTest::mouseClick(tab, Qt::LeftButton);
        }
        return m_host->downloads()->window();
    }
    }
    return nullptr;
}

QWidget *TextRoomTest::openLesson()
{
    m_school = std::make_unique<LessonSchool>();
    QString error;
    if (!m_school->start(&error) || !ClassLessonHost::initialize(&error)) {
        qWarning() << error;
        return nullptr;
    }
    m_host = std::make_unique<ClassLessonHost>();
    const auto &lessonClass = m_school->lessons.schoolClass();
    QSignalSpy signedIn(m_host.get(), &ClassLessonHost::signedIn);
    m_host->open(m_school->lessons.lessonLink(m_school->firstLessonId), lessonClass.userId,
                 lessonClass.userName);
    if (!signedIn.wait(kWaitMs) || !signedIn.first().first().toBool())
        return nullptr;
    qcorvane::LessonPlayer *player = view()->lessonPlayer();
    if (!QTest::qWaitFor([player] { return player->isPlaying(); }, 3 * kWaitMs))
        return nullptr;
    return m_host->window();
}

void TextRoomTest::whileModal(const std::function<void()> &open,
                              const std::function<void(qcorvane::ClassDownloadListDialog *)> &check)
{
    QTimer::singleShot(0, this, [this, check] {
        qcorvane::ClassDownloadListDialog *dialog = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    dialog = view()->findChild<qcorvane::ClassDownloadListDialog *>();
                    return dialog && dialog->isVisible();
                },
                kWaitMs))
            return;
        // Its pre-tick and its fitting run after it shows.
        (void)QTest::qWaitFor([dialog] { return !dialog->checkedLessons().isEmpty(); }, kWaitMs);
        check(dialog);
    });
    open();
}

LessonDownload TextRoomTest::record(int lessonIndex) const
{
    LessonDownload d;
    static_cast<qcorvane::LessonInfo &>(d)
        = m_school->lessonInfo(m_school->lessons.schoolClass().lessons.at(lessonIndex).lessonId);
    return d;
}

QTEST_MAIN(TextRoomTest)
#include "tst_textroom.moc"
