// The knowledge-point panel: its rows with their times, names and open or locked state, the
// jumps it asks for, and its slide out on a press beside the card.
#include "knowledgepointitemwidget.h"
#include "knowledgepointwidget.h"

#include <QLabel>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using kivqplayer::KnowledgePointData;
using kivqplayer::KnowledgePointItemWidget;
using kivqplayer::KnowledgePointWidget;

namespace {

// Drives a panel inside a shown parent window and reads the outcome from its child widgets, its
// signal and its visibility. Rows are added through addItem and restyled through updateItem, then
// looked up by object name, so the names used here must match those the widgets set. A jump is
// expected to emit one signal and hide the panel, while a left press beside the card hides it
// through an animation. The parent and panel are made anew for each data row.
const char *const kParts[] = { "time_pos", "knowledgt_point", "play_button" };

} // namespace

class KnowledgePointsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rows_data();
    void rows();
    void updateRestylesEveryRowAtThePosition();
    void jumps_data();
    void jumps();
    void pressBesideTheCard_data();
    void pressBesideTheCard();

private:
    // Goes from the list's item to the widget the panel keeps for it; index follows the order of
    // the addItem calls and must refer to a row already added.
    KnowledgePointItemWidget *row(int index) const
    {
        auto *list = m_panel->findChild<QListWidget *>();
        return m_panel->getItemWidget(list->item(index));
    }

    QWidget *m_view = nullptr;
    KnowledgePointWidget *m_panel = nullptr;
};

// The parent has to be shown as well, because isVisible() on a child is false while an ancestor is
// hidden.
void KnowledgePointsTest::init()
{
    m_view = new QWidget;
    m_view->resize(900, 500);
    m_view->show();
    m_panel = new KnowledgePointWidget(m_view);
    m_panel->setGeometry(0, 0, 900, 450);
    m_panel->show();
}

// The panel is a child of m_view and is deleted with it.
void KnowledgePointsTest::cleanup()
{
    delete m_view;
}

void KnowledgePointsTest::rows_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("time");

    QTest::newRow("at the start") << qint64(0) << "Greetings" << true << "00:00";
    // Positions are in milliseconds: 75999 gives 75 whole seconds, which is 01:15; rounding would
    // give 01:16.
    QTest::newRow("seconds cut, not rounded") << qint64(75999) << "Colours" << false << "01:15";
    // Minutes run on past 59 instead of turning into hours: 3725 seconds are 62 * 60 + 5.
    QTest::newRow("past an hour") << qint64(3725000) << "Review" << true << "62:05";
    QTest::newRow("long name") << qint64(1000) << QString(60, QLatin1Char('W')) << true << "00:01";
}

void KnowledgePointsTest::rows()
{
    QFETCH(qint64, position);
    QFETCH(QString, name);
    QFETCH(bool, open);
    QFETCH(QString, time);

    m_panel->addItem({ position, name }, open);
    KnowledgePointItemWidget *item = row(0);
    QVERIFY(item);
    QCOMPARE(item->objectName(), QStringLiteral("knowledge_point_item"));
    QCOMPARE(item->data().position, position);
    QCOMPARE(item->findChild<QLabel *>("time_pos")->text(), time);
    auto *label = item->findChild<QLabel *>("knowledgt_point");
    // Whether the name fits depends on the font of the machine, so the expectation is worked out
    // from the label's own metrics against the 220 pixel limit.
    const bool elided = label->fontMetrics().horizontalAdvance(name) > 220;
    QCOMPARE(label->text() == name, !elided);
    if (elided) {
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= 220);
    }
    // The open state is also kept as a dynamic property on the three named parts, not just as the
    // button's enabled state.
    for (const char *part : kParts)
        QCOMPARE(item->findChild<QWidget *>(part)->property("canClick").toBool(), open);
    auto *play = item->findChild<QPushButton *>("play_button");
    QCOMPARE(play->isEnabled(), open);
    QCOMPARE(play->cursor().shape(), open ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QCOMPARE(item->toolTip().isEmpty(), open);
}

void KnowledgePointsTest::updateRestylesEveryRowAtThePosition()
{
    m_panel->addItem({ 5000, "One" }, true);
    m_panel->addItem({ 5000, "Two" }, true);
    m_panel->addItem({ 9000, "Three" }, true);
    // The position is the key, and it need not be unique: both rows at 5000 lock, the one at 9000
    // stays open.
    m_panel->updateItem(5000, false);
    for (int i = 0; i < 3; ++i) {
        const bool open = i == 2;
        QCOMPARE(row(i)->findChild<QPushButton *>("play_button")->isEnabled(), open);
        QCOMPARE(row(i)->findChild<QLabel *>("time_pos")->property("canClick").toBool(), open);
        QCOMPARE(row(i)->toolTip(), open ? QString() : "you should to finish exercises first.");
    }
    // 4999 matches no row exactly, so nothing opens, not even the row one millisecond away.
    m_panel->updateItem(4999, true);
    QVERIFY(!row(0)->findChild<QPushButton *>("play_button")->isEnabled());
}

void KnowledgePointsTest::jumps_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<qint64>("position");

    QTest::newRow("open row") << true << false << qint64(0);
    // A locked row still jumps when clicked; it is the play button that the lock disables.
    QTest::newRow("locked row") << false << false << qint64(42000);
    QTest::newRow("open row's button") << true << true << qint64(42000);
}

void KnowledgePointsTest::jumps()
{
    QFETCH(bool, open);
    QFETCH(bool, byButton);
    QFETCH(qint64, position);

    // A first row at another position makes sure the jump carries the clicked row's position and
    // not that of the first one.
    m_panel->addItem({ 7, "Before" }, true);
    m_panel->addItem({ position, "Target" }, open);
    QSignalSpy jump(m_panel, &KnowledgePointWidget::gotoKnowledgePointPos);
    if (byButton) {
        row(1)->findChild<QPushButton *>("play_button")->click();
    } else {
        auto *list = m_panel->findChild<QListWidget *>();
        const QRect rect = list->visualItemRect(list->item(1));
        // visualItemRect() answers in viewport coordinates, so the click has to go to the viewport
        // and not to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Exactly one signal, also for the button, whose click must not count as a row click too.
    QCOMPARE(jump.size(), 1);
    QCOMPARE(jump.first().first().toLongLong(), position);
    QVERIFY(!m_panel->isVisible());
}

void KnowledgePointsTest::pressBesideTheCard_data()
{
    QTest::addColumn<bool>("onCard");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("slides");

    QTest::newRow("left press beside") << false << int(Qt::LeftButton) << true;
    QTest::newRow("right press beside") << false << int(Qt::RightButton) << false;
    QTest::newRow("left press on the card") << true << int(Qt::LeftButton) << false;
}

void KnowledgePointsTest::pressBesideTheCard()
{
    QFETCH(bool, onCard);
    QFETCH(int, button);
    QFETCH(bool, slides);

    auto *card = m_panel->findChild<QFrame *>("valid_area");
    QVERIFY(card->width() < m_panel->width());
    // Two pixels to either side of the card's right edge, so the border itself decides the
    // outcome.
    const QPoint at = onCard ? QPoint(card->width() - 2, 10) : QPoint(card->width() + 2, 10);
    QTest::mousePress(m_panel, Qt::MouseButton(button), {}, at);
    if (!slides) {
        QVERIFY(m_panel->isVisible());
        QCOMPARE(m_panel->pos(), QPoint(0, 0));
        QVERIFY(!m_panel->findChild<QPropertyAnimation *>());
        return;
    }
    // The slide takes time, so the panel is still visible right after the press and the test waits
    // for it to hide.
    QTRY_VERIFY_WITH_TIMEOUT(!m_panel->isVisible(), 1000);
    QCOMPARE(m_panel->pos(), QPoint(KnowledgePointWidget::kSlideOffset - m_panel->width(), 0));
    // The animation object may outlive the hiding for a moment, hence a second wait until it is
    // gone.
    QTRY_VERIFY(!m_panel->findChild<QPropertyAnimation *>());
}

QTEST_MAIN(KnowledgePointsTest)
#include "tst_knowledgepoints.moc"
