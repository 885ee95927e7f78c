// The dialog in which a lesson's class is picked for download, and its "Added to list" toast,
// over a class's lesson list and a model with records of its own.
#include "classaddtodownloadlisttoast.h"
#include "classdownloadlistdialog.h"
#include "classdownloadlistview.h"
#include "downloadsroot.h"
#include "lessondownloadlist.h"
#include "lessonlist.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using qcorvane::ClassDownloadListDialog;
using qcorvane::LessonDisplayInfo;
using qcorvane::LessonDownload;

namespace {

constexpr int kClass = 41;

LessonDisplayInfo lesson(int unitId, int lessonId, int lockStat = 0, int publishStat = 1,
                         const QString &name = QString())
{
    LessonDisplayInfo info;
    info.classId = kClass;
    info.className = "Class";
    info.unitId = unitId;
    info.unitName = QStringLiteral("Unit %1").arg(unitId);
    info.lessonId = lessonId;
    info.lessonName = name.isEmpty() ? QStringLiteral("Lesson %1").arg(lessonId) : name;
    info.lockStat = lockStat;
    info.publishStat = publishStat;
    return info;
}

} // namespace

class ClassDownloadListDialogTest : public QObject
{
    Q_OBJECT

private:
    DownloadsRoot m_root;
    std::unique_ptr<qcorvane::LessonDownloadList> m_model;
    // Unit 20 comes first in the list; 201 failed and 301 finished before; 202 is locked,
    // 102 unpublished.
    qcorvane::LessonList m_lessons;

    void record(int lessonId, LessonDownload::Status status)
    {
        m_model->addDownloads({ addedLesson(kClass, lessonId) });
        m_model->setDownloadStatus(m_model->indexOf(kClass, lessonId), status);
    }
    static QCheckBox *box(QWidget *dialog, int lessonId)
    {
        for (QCheckBox *check : dialog->findChildren<QCheckBox *>("lesson")) {
            if (check->text() == QStringLiteral("Lesson %1").arg(lessonId))
                return check;
        }
        return nullptr;
    }
    static QCheckBox *unitBox(QWidget *dialog, int unitId)
    {
        for (QCheckBox *check : dialog->findChildren<QCheckBox *>("unit")) {
            if (check->text() == QStringLiteral("Unit %1").arg(unitId))
                return check;
        }
        return nullptr;
    }
    static QString count(QWidget *dialog) { return dialog->findChild<QLabel *>("count")->text(); }
    static QPushButton *downloadButton(QWidget *dialog)
    {
        return dialog->findChild<QPushButton *>("download");
    }
    // A click on the box itself, as wide as its row may be.
    static void tick(QCheckBox *check)
    {
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    }
    // Returns once a timer started now with the pre-tick's delay has fired, so after it.
    static bool preTickDone()
    {
        QTimer after;
        after.setSingleShot(true);
        // As precise as the dialog's own: a coarse one may fire up to 5 % early, before it.
        after.setTimerType(Qt::PreciseTimer);
        QSignalSpy fired(&after, &QTimer::timeout);
        after.start(25);
        return fired.wait(1000);
    }

private slots:
    void init()
    {
        m_model = std::make_unique<qcorvane::LessonDownloadList>();
        m_model->reload(7);
        m_lessons = {};
        m_lessons << lesson(20, 201) << lesson(20, 202, 1, 1) << lesson(20, 203) << lesson(10, 101)
                  << lesson(10, 102, 0, 0) << lesson(30, 301);
        record(201, LessonDownload::Failure);
        record(301, LessonDownload::Finished);
    }
    void cleanup()
    {
        for (int i = m_model->downloads().size() - 1; i >= 0; --i)
            m_model->removeDownload(i);
        m_model.reset();
    }

    // The playing lesson is ticked by itself when it can be; recorded lessons are ticked and
    // fixed, locked and unpublished ones greyed with their note; units as first listed.
    void opensOnThePlayingLesson_data()
    {
        QTest::addColumn<int>("playing");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("unitTicked");
        QTest::newRow("tickable") << 101 << "1" << true;
        QTest::newRow("recorded") << 201 << "0" << false;
        QTest::newRow("locked") << 202 << "0" << false;
        QTest::newRow("not in the list") << 999 << "0" << false;
    }
    void opensOnThePlayingLesson()
    {
        QFETCH(int, playing);
        QFETCH(QString, count);
        QFETCH(bool, unitTicked);
        ClassDownloadListDialog dialog(m_model.get(), &m_lessons, "Class", playing, nullptr);
        dialog.resize(538, 523);
        dialog.show();
        QVERIFY(preTickDone());
        QCOMPARE(this->count(&dialog), count);
        QCOMPARE(downloadButton(&dialog)->isEnabled(), count != "0");
        QCOMPARE(unitBox(&dialog, 10)->isChecked(), unitTicked);
        QCOMPARE(dialog.findChild<QLabel *>("title")->text(), QString("Class"));

        QStringList units;
        for (QCheckBox *check : dialog.findChildren<QCheckBox *>("unit"))
            units << check->text();
        QCOMPARE(units, (QStringList { "Unit 20", "Unit 10", "Unit 30" }));
        for (const int fixed : { 201, 301 }) {
            QVERIFY(box(&dialog, fixed)->isChecked());
            QVERIFY(!box(&dialog, fixed)->isEnabled());
        }
        for (const int greyed : { 202, 102 }) {
            QVERIFY(!box(&dialog, greyed)->isChecked());
            QVERIFY(!box(&dialog, greyed)->isEnabled());
            QCOMPARE(box(&dialog, greyed)->parentWidget()->findChild<QLabel *>("status")->text(),
                     QString("Not published"));
        }
        QVERIFY(!box(&dialog, 203)->parentWidget()->findChild<QLabel *>("status"));
    }

    // "Select All", the units and the count stay in step; only tickable lessons count and
    // come back, in the dialog's order.
    void selectAllUnitsAndTheCount()
    {
        ClassDownloadListDialog dialog(m_model.get(), &m_lessons, "Class", 999, nullptr);
        dialog.resize(538, 523);
        dialog.show();
        auto *selectAll = dialog.findChild<QCheckBox *>("select_all");
        tick(selectAll);
        QCOMPARE(count(&dialog), QString("2"));
        QVERIFY(unitBox(&dialog, 20)->isChecked());
        QVERIFY(unitBox(&dialog, 10)->isChecked());
        QVERIFY(!unitBox(&dialog, 30)->isChecked());
        tick(box(&dialog, 203));
        QCOMPARE(count(&dialog), QString("1"));
        QVERIFY(!unitBox(&dialog, 20)->isChecked());
        QVERIFY(!selectAll->isChecked());
        QVERIFY(box(&dialog, 101)->isChecked());

        tick(unitBox(&dialog, 20));
        QCOMPARE(count(&dialog), QString("2"));
        QVERIFY(selectAll->isChecked());
        tick(unitBox(&dialog, 30));
        QVERIFY(unitBox(&dialog, 30)->isChecked());
        QCOMPARE(count(&dialog), QString("2"));

        tick(selectAll);
        QCOMPARE(count(&dialog), QString("0"));
        QVERIFY(!downloadButton(&dialog)->isEnabled());
        QVERIFY(box(&dialog, 201)->isChecked());
        tick(unitBox(&dialog, 10));
        QList<int> chosen;
        for (const LessonDisplayInfo &info : dialog.checkedLessons())
            chosen << info.lessonId;
        QCOMPARE(chosen, (QList<int> { 101 }));
    }

    // Run modally and answered through its own buttons: "Download" accepts with the ticked
    // lessons, the close button rejects.
    void endsThroughItsButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("chosen");
        QTest::newRow("download") << "download" << int(QDialog::Accepted) << 2;
        QTest::newRow("close") << "dialog_close" << int(QDialog::Rejected) << 2;
    }
    void endsThroughItsButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(int, chosen);
        ClassDownloadListDialog dialog(m_model.get(), &m_lessons, "Class", 101, nullptr);
        dialog.resize(538, 523);
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            if (QApplication::activeModalWidget() != &dialog || count(&dialog) != "1")
                return;
            answer.stop();
            tick(box(&dialog, 203));
            QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
        });
        answer.start(0);
        QCOMPARE(dialog.exec(), result);
        QCOMPARE(dialog.checkedLessons().size(), chosen);
    }

    // The unit and lesson rows span the list as the lesson view sizes the dialog, with few
    // lessons or with more than the list shows at once, beside its scroll bar.
    void rowsSpanTheList_data()
    {
        QTest::addColumn<int>("units");
        QTest::newRow("one screen") << 1;
        QTest::newRow("scrolled") << 12;
    }
    void rowsSpanTheList()
    {
        QFETCH(int, units);
        qcorvane::LessonList lessons;
        for (int unit = 1; unit <= units; ++unit) {
            for (int id = 1; id <= 3; ++id)
                lessons << lesson(unit, unit * 10 + id);
        }
        ClassDownloadListDialog dialog(m_model.get(), &lessons, "Class", 11, nullptr);
        dialog.resize(538, 523);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Once the playing lesson is ticked, its pre-tick has run.
        QTRY_COMPARE(count(&dialog), QStringLiteral("1"));
        auto *area = dialog.findChild<QScrollArea *>();
        QTRY_COMPARE(area->verticalScrollBar()->isVisible(), units > 1);
        QWidget *list = area->widget();
        QTRY_COMPARE(list->width(), area->viewport()->width());
        for (auto *row : list->findChildren<QFrame *>(QStringLiteral("title_frame")))
            QCOMPARE(row->width(), list->width());
    }

    // Names longer than 32 characters are cut to the row's width and keep a tooltip.
    void longNamesAreElided_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shortened");
        QTest::addColumn<bool>("tooltip");
        QTest::newRow("32 wide") << QString(32, 'W') << false << false;
        QTest::newRow("33 narrow") << QString(33, 'i') << false << true;
        QTest::newRow("60 wide") << QString(60, 'W') << true << true;
    }
    void longNamesAreElided()
    {
        QFETCH(QString, name);
        QFETCH(bool, shortened);
        QFETCH(bool, tooltip);
        qcorvane::LessonList lessons;
        lessons << lesson(1, 1, 0, 1, name);
        ClassDownloadListDialog dialog(m_model.get(), &lessons, "Class", 1, nullptr);
        auto *check = dialog.findChild<QCheckBox *>("lesson");
        QCOMPARE(check->text() != name, shortened);
        QCOMPARE(check->toolTip().isEmpty(), !tooltip);
        if (shortened)
            QVERIFY(check->text().endsWith(QChar(0x2026)));
    }

    // Each click on the link asks for the download tab once; the toast goes after three
    // seconds, clicked or not.
    void theAddedToastLinksToTheTab()
    {
        QWidget parent;
        auto *toast = new qcorvane::ClassAddToDownloadListToast(&parent);
        QSignalSpy asked(toast, &qcorvane::ClassAddToDownloadListToast::viewDownloadsRequested);
        QSignalSpy gone(toast, &QObject::destroyed);
        auto *link = toast->findChild<QPushButton *>("download");
        QTest::mouseClick(link, Qt::LeftButton);
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(asked.count(), 2);
        // A three-second coarse timer may end 5 % late, more on a busy machine.
        QVERIFY(gone.wait(5000));
    }

    // Neither the dialog's pre-tick nor a toast's end fires once its owner is gone.
    void timersGoWithTheirOwners()
    {
        auto *dialog
            = new ClassDownloadListDialog(m_model.get(), &m_lessons, "Class", 101, nullptr);
        delete dialog;
        auto *parent = new QWidget;
        new qcorvane::ClassAddToDownloadListToast(parent);
        delete parent;
        QVERIFY(preTickDone());
    }
};

QTEST_MAIN(ClassDownloadListDialogTest)
#include "tst_classdownloadlistdialog.moc"
