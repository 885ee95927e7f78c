// The download feature's dialogs as the X server shows them where no compositor runs, as on
// the test's Xvfb: drawn whole, nowhere black.
#include "classdownloadlistdialog.h"
#include "downloaddeleteconfirmdialog.h"
#include "downloadsroot.h"
#include "lessondownloadlist.h"
#include "lessonlist.h"

#include "../uikit/screenpaint.h"

#include <QtTest>

#include <functional>
#include <memory>

using qcorvane::LessonDisplayInfo;

using DialogMaker
    = std::function<QDialog *(qcorvane::LessonDownloadList *, const qcorvane::LessonList *)>;
// Lets a std::function be a column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(DialogMaker)

namespace {

// Upper limit handed to drawnWhole, stretched by the build's time scale: a scale of 2 gives ten
// seconds.
constexpr int kPaintWaitMs = 5000 * KIV_TEST_TIME_SCALE;

} // namespace

class DownloadDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { drawTextInGrey(); }

    // The rows hold makers, not dialogs: a dialog needs the model and lessons that the test body
    // creates for each row.
    void drawnWholeWithoutCompositor_data()
    {
        QTest::addColumn<DialogMaker>("make");
        QTest::addColumn<QSize>("size");

        QTest::newRow("class download dialog") << DialogMaker(
            [](qcorvane::LessonDownloadList *model,
               const qcorvane::LessonList *lessons) -> QDialog * {
                return new qcorvane::ClassDownloadListDialog(model, lessons,
                                                             QStringLiteral("Class"), 101, nullptr);
            }) << QSize(538, 523);
        // Ignores both arguments and takes them only to share the maker's signature.
        QTest::newRow("delete confirmation") << DialogMaker(
            [](qcorvane::LessonDownloadList *, const qcorvane::LessonList *) -> QDialog * {
                return new qcorvane::DownloadDeleteConfirmDialog(
                    QStringLiteral("Are you sure to delete this download?"), nullptr);
            }) << QSize(370, 200);
    }
    void drawnWholeWithoutCompositor()
    {
        QFETCH(DialogMaker, make);
        QFETCH(QSize, size);

        qcorvane::LessonDownloadList model;
        model.reload(7);
        qcorvane::LessonList lessons;
        // The unit is the id divided by 100, so 101 and 102 fall in unit 1 and 201 in unit 2.
        // Lesson 101 is the one the class dialog opens on.
        for (int id : { 101, 102, 201 }) {
            LessonDisplayInfo lesson;
            lesson.classId = 41;
            lesson.unitId = id / 100;
            lesson.unitName = QStringLiteral("Unit %1").arg(lesson.unitId);
            lesson.lessonId = id;
            lesson.lessonName = QStringLiteral("Lesson %1").arg(id);
            lesson.publishStat = 1;
            lessons << lesson;
        }
        // Declared after the model and the lessons, so it is destroyed before the objects it was
        // given pointers to. It has no parent, so this pointer is its only owner.
        const std::unique_ptr<QDialog> dialog(make(&model, &lessons));
        dialog->resize(size);
        dialog->show();
        // The check reads pixels from the screen, so the window must be exposed first. On failure
        // the message gives the number of black pixels found.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QVERIFY2(drawnWhole(dialog.get(), kPaintWaitMs),
                 qPrintable(QString::number(blackPixels(screenUnder(dialog.get())))));
    }

private:
    DownloadsRoot m_root;
};

QTEST_MAIN(DownloadDialogsTest)
#include "tst_downloaddialogs.moc"
