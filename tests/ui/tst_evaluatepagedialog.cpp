// The sample school's evaluation page in its dialog: what the page's two functions do to the
// dialog, and that a raw channel message reaches nothing else of it.
#include "evaluatepagedialog.h"
#include "lessonschool.h"

#include "../uikit/screenpaint.h"

#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

using qcorvane::EvaluatePageDialog;

class EvaluatePageDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void submitShrinksAndAsksForTheCheck();
    void closeDeletes();
    void otherMethodsUnreachable_data();
    void otherMethodsUnreachable();
    void drawnWholeWithoutCompositor();

private:
    QWebEnginePage *page() const { return m_dialog->findChild<QWebEngineView *>("view_")->page(); }
    // The point 20 px above the parent's centre.
    QPoint expectedCentre() const;

    LessonSchool m_school;
    std::unique_ptr<QWidget> m_parent;
    QPointer<EvaluatePageDialog> m_dialog;
};

void EvaluatePageDialogTest::initTestCase()
{
    QString error;
    QVERIFY2(m_school.start(&error), qPrintable(error));
    drawTextInGrey();
}

void EvaluatePageDialogTest::init()
{
    m_parent = std::make_unique<QWidget>();
    m_parent->setGeometry(100, 80, 1000, 700);
    m_parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_parent.get()));
    const int answered = m_school.lessons.pageAnswers().size();
    m_dialog = new EvaluatePageDialog(m_school.lessons.schoolClass().classId,
                                      m_school.firstLessonId, m_parent.get());
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->resize(576, 530);
    m_dialog->open();
    QTRY_COMPARE_WITH_TIMEOUT(m_school.lessons.pageAnswers().size(), answered + 1, kWaitMs);
    // The page found both functions of the client.
    const QJsonObject loaded = m_school.lessons.pageAnswers().constLast();
    QCOMPARE(loaded.value("submitEvaluation").toString(), QStringLiteral("function"));
    QCOMPARE(loaded.value("closeEvaluationWindow").toString(), QStringLiteral("function"));
}

void EvaluatePageDialogTest::cleanup()
{
    delete m_dialog;
    m_parent.reset();
}

QPoint EvaluatePageDialogTest::expectedCentre() const
{
    const QPoint topLeft = m_parent->mapToGlobal(QPoint(0, 0));
    return topLeft + QPoint(m_parent->width() / 2, m_parent->height() / 2 - 20);
}

void EvaluatePageDialogTest::submitShrinksAndAsksForTheCheck()
{
    QSignalSpy checks(m_dialog, &EvaluatePageDialog::checkEvaluatedRequested);
    page()->runJavaScript(QStringLiteral("submitEvaluation()"));
    QVERIFY(checks.wait(kWaitMs));
    QCOMPARE(m_dialog->size(), QSize(330, 330));
    QCOMPARE(m_dialog->geometry().center(), expectedCentre());
    QVERIFY(m_dialog->isVisible());

    // Once more after the parent moved: recentred again.
    m_parent->move(m_parent->pos() + QPoint(40, 30));
    QTRY_COMPARE_WITH_TIMEOUT(m_parent->mapToGlobal(QPoint(0, 0)).x() >= 140, true, kWaitMs);
    page()->runJavaScript(QStringLiteral("submitEvaluation()"));
    QVERIFY(checks.wait(kWaitMs));
    QCOMPARE(m_dialog->geometry().center(), expectedCentre());
}

void EvaluatePageDialogTest::closeDeletes()
{
    page()->runJavaScript(QStringLiteral("closeEvaluationWindow()"));
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kWaitMs);
}

void EvaluatePageDialogTest::otherMethodsUnreachable_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("the dialog's close") << QByteArray("close()");
    QTest::newRow("the dialog's hide") << QByteArray("hide()");
    QTest::newRow("the dialog's accept") << QByteArray("accept()");
    QTest::newRow("the dialog's deleteLater") << QByteArray("deleteLater()");
}

void EvaluatePageDialogTest::otherMethodsUnreachable()
{
    QFETCH(QByteArray, method);

    // The index the dialog's own meta-object gives that method, as a page that knew the
    // dialog would send it.
    const int index = m_dialog->metaObject()->indexOfMethod(method);
    QVERIFY(index >= 0);
    page()->runJavaScript(QStringLiteral("qt.webChannelTransport.send(JSON.stringify("
                                         "{type:6,object:'VNApp',id:9,method:%1,args:[]}))")
                              .arg(index));
    // Messages are handled in order: once the check is asked for, the one before was done.
    QSignalSpy checks(m_dialog, &EvaluatePageDialog::checkEvaluatedRequested);
    page()->runJavaScript(QStringLiteral("submitEvaluation()"));
    QVERIFY(checks.wait(kWaitMs));
    QVERIFY(!m_dialog.isNull());
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), 0);
}

// On the test's Xvfb no compositor runs: the dialog's frame is drawn whole around the school's
// page, which is the page's to draw.
void EvaluatePageDialogTest::drawnWholeWithoutCompositor()
{
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    const QWidget *view = m_dialog->findChild<QWebEngineView *>("view_");
    const QRect page(view->mapTo(m_dialog, QPoint(0, 0)), view->size());
    QVERIFY2(drawnWhole(m_dialog, kWaitMs, page),
             qPrintable(QString::number(blackPixels(screenUnder(m_dialog), page))));
}

QTEST_MAIN(EvaluatePageDialogTest)
#include "tst_evaluatepagedialog.moc"
