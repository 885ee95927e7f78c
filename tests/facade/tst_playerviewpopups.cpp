// The player view's floating panels and popups over a real player: where the dictionary popup
// and the context menu go for a selection, what the application-wide filter hides, "Add
// Note", the seek prompt's two outcomes, the knowledge-point panel with its states, jumps,
// slides and reports, the settings panel, the image viewer, and each of them deleted behind
// the view's back.
#include "dictionaryfixture.h"
#include "librarytest.h"
#include "schoolfixture.h"

#include "bidata.h"
#include "contextmenu.h"
#include "controlbar.h"
#include "floatmessagebox.h"
#include "imageviewer.h"
#include "knowledgepointitemwidget.h"
#include "knowledgepointwidget.h"
#include "playersettings.h"
#include "playerview.h"
#include "progressslider.h"
#include "settingwidget.h"
#include "toastlabel.h"
#include "translatewidget.h"

#include "runtime/courseware.h"
#include "runtime/coursewareplayer.h"
#include "stage/coursewareview.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using kivqplayer::ContextMenu;
using kivqplayer::KnowledgePointWidget;
using kivqplayer::PlayerView;

namespace {

// Length of each page in milliseconds. open() requires the loaded story to last exactly three of
// these, so positions such as 15000 (second page) and 25000 (third page) in the tests depend on
// it.
constexpr qint64 kPageMs = 10000;

// Three pages of 10 s with knowledge points at the given times; with prohibit, the second page
// may not be skipped, which limits the open points to those before 20 s.
QString knowledgeXml(const QList<qint64> &points, bool prohibit)
{
    // The variants are made by replacing text in the fixture's XML. A replacement that finds
    // nothing changes nothing and reports nothing, so the markers below must match the fixture's
    // output exactly.
    QString xml = coursewareXml({ 3 }, kPageMs);
    QString list;
    for (qint64 ms : points) {
        // Minutes and seconds are padded to two digits and the milliseconds are written as 000, so
        // only whole seconds survive. 15000 gives 00:15.000 and 75000 would give 01:15.000.
        list += QStringLiteral("<point name=\"Point at %1\" pos=\"%2:%3.000\"/>")
                    .arg(ms)
                    .arg(ms / 60000, 2, 10, QLatin1Char('0'))
                    .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
    }
    // An empty list of points still inserts an empty knowledgePoints element.
    xml.replace("<chapters>", "<knowledgePoints>" + list + "</knowledgePoints><chapters>");
    // Page id 11 is the second page. knowledgePointStates() compares the player's prohibit
    // position with 20000, so it would notice if this replacement stopped matching.
    if (prohibit)
        xml.replace("<normalPage id=\"11\"", "<normalPage id=\"11\" prohibitSkipPage=\"true\"");
    return xml;
}

// Counts the presses and wheel turns that reach it.
class Probe : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    // Grows by one for each handled event. Tests compare it with the value read just before
    // sending.
    int events = 0;

protected:
    // The base class is not called, so the event stays accepted and is not passed on to the parent
    // window.
    void mousePressEvent(QMouseEvent *) override { ++events; }
    void mouseDoubleClickEvent(QMouseEvent *) override { ++events; }
    void wheelEvent(QWheelEvent *) override { ++events; }
};

} // namespace

// QtTest runs init() and cleanup() around each data row, so every row gets a fresh player, view
// and set of popups. Tests may therefore count child widgets and reports from zero.
class PlayerViewPopupsTest : public LibraryTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void selectionRectangle_data();
    void selectionRectangle();
    void dictionaryPlacement_data();
    void dictionaryPlacement();
    void contextMenuPlacement_data();
    void contextMenuPlacement();
    void dictionaryOnlyWhenTranslationIsOn_data();
    void dictionaryOnlyWhenTranslationIsOn();
    void filterHidesPopups_data();
    void filterHidesPopups();
    void addNote_data();
    void addNote();
    void seekPrompt_data();
    void seekPrompt();
    void seekNotLeavingThePage();
    void knowledgePointStates_data();
    void knowledgePointStates();
    void knowledgePointJumps_data();
    void knowledgePointJumps();
    void knowledgePointSlidesAndReports();
    void newCoursewareDiscardsTheKnowledgePoints();
    void settingsPanel();
    void imageViewer();
    void deletedBehindTheViewsBack_data();
    void deletedBehindTheViewsBack();

private:
    void resizeView(const QSize &size);
    bool open(const QList<qint64> &points = {}, bool prohibit = false);
    // A selection given in the view's coordinates, as the stage reports it.
    void select(const QString &text, const QRect &start, const QRect &end, const QRect &line)
    {
        // onSelectionChanged() takes global rectangles. Converting here keeps the expected numbers
        // independent of where the window lands on the screen.
        m_view->onSelectionChanged(text, global(start), global(end), global(line));
    }
    // The view's origin is looked up on each call, so the result stays right after the window has
    // moved.
    QRect global(const QRect &rect) const { return rect.translated(m_view->mapToGlobal(QPoint())); }
    // The dictionary popup, shown with the entries of text.
    kivqplayer::TranslateWidget *lookUp(const QString &text);
    // Null until the view has created the panel. rowStates() uses the result unchecked, so the
    // panel must have been shown once before it is called.
    KnowledgePointWidget *panel() const { return m_view->findChild<KnowledgePointWidget *>(); }
    QStringList rowStates() const;
    QStringList reportKeys() const;

    // Made first and deleted last, because the player comes from it.
    DictionaryFixture *m_dict = nullptr;
    QWidget *m_window = nullptr;
    // Stands for a widget outside every popup. It belongs to m_window and goes with it.
    Probe *m_probe = nullptr;
    kivqplayer::Player *m_player = nullptr;
    PlayerView *m_view = nullptr;
    // The player behind m_player. Tests emit its signals by hand to imitate a refused seek, and
    // read its position and playing state directly.
    kivqplayer::CoursewarePlayer *m_coursewarePlayer = nullptr;
    // Records every reportRequested of the view since init(). reportKeys() reads it.
    QSignalSpy *m_reports = nullptr;
};

void PlayerViewPopupsTest::init()
{
    m_dict = new DictionaryFixture;
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    // Without margins and spacing the view fills the window exactly, which resizeView() relies on
    // when it compares the two sizes.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_player = m_dict->makePlayer(m_window);
    layout->addWidget(m_player->view());
    m_probe = new Probe(m_window);
    // Kept out of the layout, so it stays at this one pixel whatever the window's size. Being
    // created after the player's view, it lies on top of it.
    m_probe->setGeometry(0, 0, 1, 1);
    m_view = m_player->view()->findChild<PlayerView *>();
    QVERIFY(m_view);
    m_coursewarePlayer = kivqplayer::PlayerPrivate::get(m_player)->coursewarePlayer;
    m_reports = new QSignalSpy(m_view, &PlayerView::reportRequested);
    m_window->show();
    // The placement tests use numbers for an 800 by 600 view. The window is already shown here, so
    // the layout can pass the new size on.
    resizeView(QSize(800, 600));
}

void PlayerViewPopupsTest::cleanup()
{
    // The spy goes before the view it listens to, then the window with the widgets inside it, and
    // the fixture last.
    delete m_reports;
    delete m_window;
    delete m_dict;
}

void PlayerViewPopupsTest::resizeView(const QSize &size)
{
    // The size reaches the view through the layout, possibly after some event handling, hence the
    // retry below. A failure there leaves only this helper; the calling test runs on, but is
    // marked as failed.
    m_window->resize(size);
    QTRY_COMPARE(m_view->size(), size);
}

bool PlayerViewPopupsTest::open(const QList<qint64> &points, bool prohibit)
{
    // The spy must exist before openContent(), or a loadFinished emitted during that call would be
    // missed.
    QSignalSpy loaded(m_player, &kivqplayer::Player::loadFinished);
    if (!m_player->openContent("c1", "Lesson", knowledgeXml(points, prohibit), 0, 0))
        return false;
    // wait() waits for a further signal, so it is called only if none has arrived yet. Otherwise a
    // load that had already finished would end in a timeout.
    if (loaded.isEmpty() && !loaded.wait(DictionaryFixture::kWaitMs))
        return false;
    // A first argument of 0 means success. The duration check also proves that the edited XML was
    // read as three pages of 10 s.
    return loaded.first().first().toInt() == 0 && m_player->duration() == 3 * kPageMs;
}

kivqplayer::TranslateWidget *PlayerViewPopupsTest::lookUp(const QString &text)
{
    // Without this setting a selection brings no popup. The language is left alone, so it has to
    // be one for which the popup appears.
    m_player->settings()->setTranslationOpened(true);
    select(text, QRect(100, 100, 1, 20), QRect(160, 100, 1, 20), QRect(40, 100, 500, 20));
    auto *popup = m_view->findChild<kivqplayer::TranslateWidget *>();
    // The popup exists as soon as the selection is reported but stays hidden until its entries
    // arrive. Null is returned if it was not created or did not show in time.
    if (!popup
        || !QTest::qWaitFor([popup] { return popup->isVisible(); }, DictionaryFixture::kWaitMs)) {
        return nullptr;
    }
    return popup;
}

QStringList PlayerViewPopupsTest::rowStates() const
{
    QStringList states;
    // One string for each row, in list order: the time label, the position in milliseconds, and
    // whether the play button is enabled, for example "00:15 15000 open".
    auto *list = panel()->findChild<QListWidget *>();
    for (int i = 0; i < list->count(); ++i) {
        kivqplayer::KnowledgePointItemWidget *row = panel()->getItemWidget(list->item(i));
        states << QStringLiteral("%1 %2 %3")
                      .arg(row->findChild<QLabel *>("time_pos")->text())
                      .arg(row->data().position)
                      .arg(row->findChild<QPushButton *>("play_button")->isEnabled() ? "open"
                                                                                     : "locked");
    }
    return states;
}

QStringList PlayerViewPopupsTest::reportKeys() const
{
    QStringList keys;
    // The first argument of a report is its key; the keys come out in the order of emission.
    for (const QList<QVariant> &report : *m_reports)
        keys << report.first().toString();
    return keys;
}

void PlayerViewPopupsTest::selectionRectangle_data()
{
    QTest::addColumn<QRect>("start");
    QTest::addColumn<QRect>("end");
    QTest::addColumn<QRect>("line");
    QTest::addColumn<QRect>("selection");

    // The line covers y 200 to 219 and x 40 to 539, since QRect's right and bottom are the last
    // pixels inside it. Its centre is at y 209.
    const QRect line(40, 200, 500, 20);
    QTest::newRow("one line") << QRect(100, 200, 1, 20) << QRect(180, 200, 1, 20) << line
                              << QRect(QPoint(100, 200), QPoint(180, 219));
    // An end whose top is at 209, not below the line's centre, still counts as the same line. The
    // result then starts at the lower of the two tops and stops at the line's bottom.
    QTest::newRow("end a little lower, same line")
        << QRect(100, 200, 1, 20) << QRect(180, 209, 1, 20) << line
        << QRect(QPoint(100, 209), QPoint(180, 219));
    // When the selection goes on to another line, only the first line's part counts: from the
    // start to the line's right edge at 539.
    QTest::newRow("goes on below") << QRect(300, 200, 1, 20) << QRect(150, 230, 1, 20) << line
                                   << QRect(QPoint(300, 200), QPoint(539, 219));
    // One pixel lower than 209 is enough to count as the next line, so these two rows fix the
    // boundary.
    QTest::newRow("just below the middle") << QRect(300, 200, 1, 20) << QRect(150, 210, 1, 20)
                                           << line << QRect(QPoint(300, 200), QPoint(539, 219));
}

void PlayerViewPopupsTest::selectionRectangle()
{
    QFETCH(QRect, start);
    QFETCH(QRect, end);
    QFETCH(QRect, line);
    QFETCH(QRect, selection);

    QCOMPARE(m_view->selectionRect(start, end, line), selection);
}

void PlayerViewPopupsTest::dictionaryPlacement_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<QPoint>("popup");

    const QSize wide(800, 600);
    const QSize narrow(400, 600);
    // The popup's corner goes to the selection's last pixel: 100 + 60 - 1 = 159 across and 100 +
    // 20 - 1 = 119 down.
    QTest::newRow("below and right") << wide << QRect(100, 100, 60, 20) << QPoint(159, 119);
    // To the right of 659 the popup would leave the view, so it goes to the left: 600 - 286 = 314.
    QTest::newRow("below, too far right") << wide << QRect(600, 100, 60, 20) << QPoint(314, 119);
    // In a view 400 wide neither side fits: it would be too wide from 259 on, and 200 - 286 is
    // negative. The popup then falls back to x = -4.
    QTest::newRow("below, no room either side")
        << narrow << QRect(200, 100, 60, 20) << QPoint(-4, 119);
    // Too low for a place below, so the popup goes up by 216 from the selection's bottom: 499 -
    // 216 = 283. Here a selection narrower than 96 is first widened to 96 about its middle, (96 -
    // 20) / 2 = 38 on each side, so x is 119 + 38 = 157.
    QTest::newRow("one word near the bottom, widened")
        << wide << QRect(100, 480, 20, 20) << QPoint(119 + 38, 499 - 216);
    // At 200 pixels nothing is widened, and x is simply the selection's right edge, 100 + 200 - 1
    // = 299.
    QTest::newRow("wide selection near the bottom")
        << wide << QRect(100, 480, 200, 20) << QPoint(299, 283);
    // This row and the next one fix the limit for widening: 96 keeps its right edge at 195, while
    // 94 grows by one pixel on each side, from 193 to 194.
    QTest::newRow("96 pixels, not widened") << wide << QRect(100, 480, 96, 20) << QPoint(195, 283);
    QTest::newRow("94 pixels, widened by 1") << wide << QRect(100, 480, 94, 20) << QPoint(194, 283);
    // The widening counts on the left side too: 650 - 38 - 286 = 326.
    QTest::newRow("near the bottom right")
        << wide << QRect(650, 480, 20, 20) << QPoint(650 - 38 - 286, 283);
    // After widening, the left side would need 250 - 38 - 286, which is negative, so the fallback
    // of -4 applies here as well.
    QTest::newRow("near the bottom, no room either side")
        << narrow << QRect(250, 480, 20, 20) << QPoint(-4, 283);
    // Lack of height alone also leads to x = -4, although 800 pixels leave room at the right. The
    // y is not clamped: 119 - 216 = -97.
    QTest::newRow("low view, no room above")
        << QSize(800, 300) << QRect(100, 100, 20, 20) << QPoint(-4, 119 - 216);
}

void PlayerViewPopupsTest::dictionaryPlacement()
{
    QFETCH(QSize, view);
    QFETCH(QRect, selection);
    QFETCH(QPoint, popup);

    resizeView(view);
    // The rows above take the stage area to end at the slider's top, above 322 + 215.
    const int sliderTop = m_view->slider()->geometry().top();
    // Guards the assumption behind the rows: the slider starts between 50 and 70 pixels above the
    // bottom. If the control bar's layout changes, this fails first, before a placement that would
    // be harder to explain.
    QVERIFY(sliderTop > view.height() - 70 && sliderTop < view.height() - 50);
    // bestTranslatePos() takes and returns global coordinates, so the result is mapped back before
    // it is compared.
    QCOMPARE(m_view->mapFromGlobal(m_view->bestTranslatePos(global(selection))), popup);
}

void PlayerViewPopupsTest::contextMenuPlacement_data()
{
    QTest::addColumn<QRect>("start");
    QTest::addColumn<QRect>("end");
    QTest::addColumn<QPoint>("menu");

    // The menu's x is the selection's left edge plus half its width, less 43: the width is 180 -
    // 100 + 1 = 81, so 100 + 40 - 43 = 97. Its y is 34 above the selection's top.
    QTest::newRow("one line") << QRect(100, 200, 1, 20) << QRect(180, 200, 1, 20)
                              << QPoint(100 + 40 - 43, 166);
    // Only the part on the first line counts, 300 to 539, which is 240 wide and gives 300 + 120 -
    // 43 = 377.
    QTest::newRow("two lines: over the first line's part")
        << QRect(300, 200, 1, 20) << QRect(150, 230, 1, 20) << QPoint(300 + 120 - 43, 166);
    // 10 - 34 would be above the view, so y is held at 2.
    QTest::newRow("at the top") << QRect(100, 10, 1, 20) << QRect(180, 10, 1, 20) << QPoint(97, 2);
    // The left edge has no such limit: a width of 21 gives 0 + 10 - 43 = -33, and the menu may
    // stick out.
    QTest::newRow("at the left") << QRect(0, 200, 1, 20) << QRect(20, 200, 1, 20)
                                 << QPoint(10 - 43, 166);
}

void PlayerViewPopupsTest::contextMenuPlacement()
{
    QFETCH(QRect, start);
    QFETCH(QRect, end);
    QFETCH(QPoint, menu);

    select("words", start, end, QRect(40, start.top(), 500, 20));
    auto *contextMenu = m_view->findChild<ContextMenu *>();
    QVERIFY(contextMenu->isVisible());
    QCOMPARE(contextMenu->pos(), menu);
    QCOMPARE(contextMenu->text, QStringLiteral("words"));

    // An empty text with null rectangles is how a cleared selection is reported; the menu has to
    // go with it.
    m_view->onSelectionChanged(QString(), QRect(), QRect(), QRect());
    QVERIFY(!contextMenu->isVisible());
}

void PlayerViewPopupsTest::dictionaryOnlyWhenTranslationIsOn_data()
{
    QTest::addColumn<bool>("translation");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<bool>("popup");

    // The popup needs both the setting and a suitable language. An empty language counts as
    // unsuitable, just like Italian.
    QTest::newRow("on, English") << true << "en" << true;
    QTest::newRow("off") << false << "en" << false;
    QTest::newRow("on, Italian") << true << "it" << false;
    QTest::newRow("on, no language") << true << "" << false;
}

void PlayerViewPopupsTest::dictionaryOnlyWhenTranslationIsOn()
{
    QFETCH(bool, translation);
    QFETCH(QString, lang);
    QFETCH(bool, popup);

    m_player->settings()->setTranslationOpened(translation);
    m_player->setCoursewareLang(lang);
    const QRect start(100, 100, 1, 20);
    select("river", start, QRect(160, 100, 1, 20), QRect(40, 100, 500, 20));
    auto *dictionary = m_view->findChild<kivqplayer::TranslateWidget *>();
    // With the popup refused, the widget is not even created, and no lookup request may have
    // reached the fixture.
    QCOMPARE(dictionary != nullptr, popup);
    if (!popup) {
        QCOMPARE(m_dict->requestsTo("/dict/v10/quick/en/cn").size(), 0);
        return;
    }
    // The position is already set while the popup still waits for its entries, so it can be
    // checked before anything is shown.
    QVERIFY(!dictionary->isVisible());
    // Rebuilds the rectangle in global coordinates from the same three rectangles that select()
    // passed on.
    const QRect selection = m_view->selectionRect(global(start), global(QRect(160, 100, 1, 20)),
                                                  global(QRect(40, 100, 500, 20)));
    QCOMPARE(dictionary->pos(), m_view->mapFromGlobal(m_view->bestTranslatePos(selection)));
    QTRY_VERIFY_WITH_TIMEOUT(dictionary->isVisible(), DictionaryFixture::kWaitMs);
    QCOMPARE(dictionary->findChild<QLabel *>("title_text")->text(), QStringLiteral("river"));

    m_view->onSelectionChanged(QString(), QRect(), QRect(), QRect());
    QVERIFY(!dictionary->isVisible());
}

void PlayerViewPopupsTest::filterHidesPopups_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("popup");

    // The last two columns tell what is still visible afterwards. A press, double click or wheel
    // turn hides each popup it does not fall into, so pressing in the menu closes the dictionary
    // and the other way round.
    QTest::newRow("press outside") << "press"
                                   << "outside" << false << false;
    QTest::newRow("press in the menu") << "press"
                                       << "menu" << true << false;
    QTest::newRow("press in the popup") << "press"
                                        << "popup" << false << true;
    QTest::newRow("double click outside") << "double"
                                          << "outside" << false << false;
    QTest::newRow("double click in the popup") << "double"
                                               << "popup" << false << true;
    QTest::newRow("wheel outside") << "wheel"
                                   << "outside" << false << false;
    QTest::newRow("wheel in the menu") << "wheel"
                                       << "menu" << true << false;
    // A release must hide nothing. Otherwise the release that ends a selection could close what
    // the selection has just opened.
    QTest::newRow("release outside") << "release"
                                     << "outside" << true << true;
    QTest::newRow("window deactivated") << "window"
                                        << "" << false << false;
    QTest::newRow("application deactivated") << "application"
                                             << "" << false << false;
    // The position lies over the popup, but the event is one for the window's frame, and that
    // hides both.
    QTest::newRow("press on the frame") << "frame"
                                        << "popup" << false << false;
}

void PlayerViewPopupsTest::filterHidesPopups()
{
    QFETCH(QString, event);
    QFETCH(QString, where);
    QFETCH(bool, menu);
    QFETCH(bool, popup);

    kivqplayer::TranslateWidget *dictionary = lookUp("river");
    QVERIFY(dictionary);
    auto *contextMenu = m_view->findChild<ContextMenu *>();
    QVERIFY(contextMenu->isVisible());
    // If the two overlapped, the centre of one could lie inside the other, and the rows for a
    // single popup would prove nothing.
    QVERIFY(!contextMenu->geometry().intersects(dictionary->geometry()));

    QWidget *target = where == "menu" ? static_cast<QWidget *>(contextMenu)
        : where == "popup"            ? static_cast<QWidget *>(dictionary)
                                      : m_probe;
    const QPoint local = target->rect().center();
    const QPoint globalPos = target->mapToGlobal(local);
    const int before = m_probe->events;
    if (event == "press") {
        // Sending single events instead of a whole click keeps the press apart from the release,
        // which has its own row. sendEvent() still passes through filters on the application and
        // returns only after delivery, so the result can be checked at once.
        QMouseEvent press(QEvent::MouseButtonPress, local, globalPos, Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(target, &press);
    } else if (event == "double") {
        QMouseEvent press(QEvent::MouseButtonDblClick, local, globalPos, Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(target, &press);
    } else if (event == "release") {
        QMouseEvent release(QEvent::MouseButtonRelease, local, globalPos, Qt::LeftButton,
                            Qt::NoButton, {});
        QApplication::sendEvent(target, &release);
    } else if (event == "wheel") {
        QWheelEvent wheel(local, globalPos, QPoint(), QPoint(0, 120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    } else if (event == "window") {
        // Deactivation is sent to the top-level window here and to the application object in the
        // next branch, because each has its own event type.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(m_window, &deactivate);
    } else if (event == "application") {
        QEvent deactivate(QEvent::ApplicationDeactivate);
        QApplication::sendEvent(qApp, &deactivate);
    } else {
        QMouseEvent press(QEvent::NonClientAreaMouseButtonPress, local, globalPos, Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(m_window, &press);
    }
    QCOMPARE(contextMenu->isVisible(), menu);
    QCOMPARE(dictionary->isVisible(), popup);
    // The filter takes nothing away from the widget the event was meant for.
    if (target == m_probe && (event == "press" || event == "double" || event == "wheel"))
        QCOMPARE(m_probe->events, before + 1);
}

void PlayerViewPopupsTest::addNote_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("menuText");

    QTest::newRow("the selection") << "two words"
                                   << "two words";
    // An emptied menu text still sends one request, with an empty string.
    QTest::newRow("an empty text") << "word"
                                   << "";
}

void PlayerViewPopupsTest::addNote()
{
    QFETCH(QString, selection);
    QFETCH(QString, menuText);

    QSignalSpy notes(m_player->view(), &kivqplayer::PlayerWidget::addNoteRequested);
    select(selection, QRect(100, 200, 1, 20), QRect(180, 200, 1, 20), QRect(40, 200, 500, 20));
    auto *menu = m_view->findChild<ContextMenu *>();
    // Changed after the selection was reported, so the test shows that the note takes the menu's
    // text at the time of the click and not the selection.
    menu->text = menuText;
    QTest::mouseClick(menu->findChild<QPushButton *>("add_note"), Qt::LeftButton);
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first().first().toString(), menuText);
    QVERIFY(!menu->isVisible());
}

void PlayerViewPopupsTest::seekPrompt_data()
{
    QTest::addColumn<QString>("button");
    // Carried as an int and cast back to PauseReason when pausing.
    QTest::addColumn<int>("pauseReason");
    // 1 playing, 0 paused, -1 as the courseware player leaves it after a seek.
    QTest::addColumn<int>("playing");
    // Only the sign is used: -1 stands for no seek, anything else for having arrived at 25000 or
    // later.
    QTest::addColumn<qint64>("position");

    QTest::newRow("go now") << "second_btn" << int(kivqplayer::InternalPause) << -1
                            << qint64(25000);
    // Turning the prompt down resumes playback only if the player itself had paused; a pause by
    // the user stays, as the next row shows.
    QTest::newRow("later on, paused by the player")
        << "first_btn" << int(kivqplayer::InternalPause) << 1 << qint64(-1);
    QTest::newRow("later on, paused by the user")
        << "first_btn" << int(kivqplayer::UserPause) << 0 << qint64(-1);
}

void PlayerViewPopupsTest::seekPrompt()
{
    QFETCH(QString, button);
    QFETCH(int, pauseReason);
    QFETCH(int, playing);
    QFETCH(qint64, position);

    QVERIFY(open());
    m_player->play();
    // Playback has to be running first, so that the pause below really stops something and its
    // reason counts.
    QTRY_VERIFY_WITH_TIMEOUT(m_coursewarePlayer->isPlaying(), DictionaryFixture::kWaitMs);
    m_coursewarePlayer->pause(kivqplayer::PauseReason(pauseReason));
    QVERIFY(!m_coursewarePlayer->isPlaying());
    const qint64 paused = m_coursewarePlayer->position();
    // Emitted by hand in place of a real refusal. With 0 as the second argument the view asks;
    // seekNotLeavingThePage() covers 1.
    emit m_coursewarePlayer->seekProhibited(25000, 0);
    auto *prompt = m_view->findChild<kivqbase::FloatMessageBox *>();
    QVERIFY(prompt && prompt->isVisible());
    // The prompt covers the whole view, not just its own text and buttons.
    QCOMPARE(prompt->geometry(), m_view->contentsRect());
    QCOMPARE(prompt->findChild<QLabel *>("message")->text(),
             QStringLiteral("Please complete the interaction first?"));
    QCOMPARE(prompt->findChild<QPushButton *>("first_btn")->text(), QStringLiteral("Later on"));
    QCOMPARE(prompt->findChild<QPushButton *>("second_btn")->text(), QStringLiteral("Go now"));

    prompt->findChild<QPushButton *>(button)->click();
    QVERIFY(!prompt->isVisible());
    if (playing >= 0)
        QCOMPARE(m_coursewarePlayer->isPlaying(), playing == 1);
    QCOMPARE(m_coursewarePlayer->position() >= 25000, position >= 0);
    // Playback may have resumed and moved on a little, so the position is only required to stay
    // within one page length of the pause.
    if (position < 0)
        QVERIFY(m_coursewarePlayer->position() < paused + kPageMs);

    // The one prompt is shown again for the next refusal.
    emit m_coursewarePlayer->seekProhibited(15000, 0);
    QCOMPARE(m_view->findChildren<kivqbase::FloatMessageBox *>().size(), 1);
    QVERIFY(prompt->isVisible());
}

void PlayerViewPopupsTest::seekNotLeavingThePage()
{
    QVERIFY(open());
    // 9999 is the last millisecond of the first page. With 1 as the second argument there is no
    // question to answer, just a single toast.
    emit m_coursewarePlayer->seekProhibited(9999, 1);
    QVERIFY(!m_view->findChild<kivqbase::FloatMessageBox *>());
    const auto toasts = m_view->findChildren<kivqbase::ToastLabel *>();
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.first()->text(), QStringLiteral("Please complete the interaction first"));
}

void PlayerViewPopupsTest::knowledgePointStates_data()
{
    QTest::addColumn<bool>("prohibit");
    QTest::addColumn<QStringList>("rows");

    const QList<qint64> points { 0, 15000, 20000, 25000 };
    // The limit itself is already locked: 15000 is open, while 20000 and 25000 are not.
    QTest::newRow("limit at 20 s") << true
                                   << QStringList { "00:00 0 open", "00:15 15000 open",
                                                    "00:20 20000 locked", "00:25 25000 locked" };
    QTest::newRow("no limit") << false
                              << QStringList { "00:00 0 open", "00:15 15000 open",
                                               "00:20 20000 open", "00:25 25000 open" };
}

void PlayerViewPopupsTest::knowledgePointStates()
{
    QFETCH(bool, prohibit);
    QFETCH(QStringList, rows);

    QVERIFY(open({ 0, 15000, 20000, 25000 }, prohibit));
    // The limit is the end of the second page, 2 * 10000 = 20000. Without prohibitSkipPage it must
    // be something else.
    QCOMPARE(m_coursewarePlayer->currentProhibitPosition() == 2 * kPageMs, prohibit);
    m_view->controlBar()->knowledgePointButton()->click();
    QVERIFY(panel());
    QCOMPARE(rowStates(), rows);

    // A page change applies the rule again; ignoring the limit lifts it.
    m_player->setIgnoreLimit(true);
    m_player->gotoPage(1);
    QTRY_COMPARE(m_player->currentPageIndex(), 1);
    // The panel was not opened again, so the existing rows must have been updated in place.
    QVERIFY(!rowStates().join(' ').contains("locked"));
}

void PlayerViewPopupsTest::knowledgePointJumps_data()
{
    QTest::addColumn<qint64>("target");
    QTest::addColumn<bool>("moves");

    // A jump happens only for a target strictly between 0 and the duration of 30000. The other
    // rows try both ends and a point beyond.
    QTest::newRow("inside") << qint64(15000) << true;
    QTest::newRow("at 0") << qint64(0) << false;
    QTest::newRow("at the duration") << qint64(30000) << false;
    QTest::newRow("past the duration") << qint64(40000) << false;
}

void PlayerViewPopupsTest::knowledgePointJumps()
{
    QFETCH(qint64, target);
    QFETCH(bool, moves);

    QVERIFY(open({ target }));
    // Starting on the second page, near 10000, keeps the cases apart: a wrong jump to 0 or to the
    // end would move the position by far more than the 5000 allowed below.
    m_player->gotoPage(1);
    QTRY_COMPARE(m_player->currentPageIndex(), 1);
    const qint64 before = m_coursewarePlayer->position();
    m_view->showKnowledgePointWidget();
    auto *list = panel()->findChild<QListWidget *>();
    // Item views receive the mouse on their viewport, and visualItemRect() is given in its
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    // A click on a row closes the panel whether or not the target can be reached.
    QVERIFY(panel()->isHidden());
    if (moves)
        QTRY_COMPARE(m_coursewarePlayer->position(), target);
    else
        QVERIFY(qAbs(m_coursewarePlayer->position() - before) < kPageMs / 2);
}

void PlayerViewPopupsTest::knowledgePointSlidesAndReports()
{
    QVERIFY(open({ 5000 }));
    const QRect contents = m_view->contentsRect();
    // The resting place of the closed panel: moved left by the view's width, less kSlideOffset.
    const QPoint hidden(KnowledgePointWidget::kSlideOffset - contents.width(), 0);

    m_view->showKnowledgePointWidget();
    KnowledgePointWidget *knowledge = panel();
    QVERIFY(knowledge->isVisible());
    // 50 pixels at the bottom of the view are left uncovered.
    QCOMPARE(knowledge->size(), QSize(contents.width(), contents.height() - 50));
    // Checked right after the call, while the panel is still on its way in from the left; the
    // retry below waits for the slide to end.
    QVERIFY(knowledge->pos().x() < 0);
    QTRY_COMPARE(knowledge->pos(), contents.topLeft());
    QCOMPARE(reportKeys(), QStringList { kivqplayer::BIData::kOnClickKnowledgePointShow });
    // Text that is not valid JSON parses to an empty object, so the check below catches both a
    // broken and an empty payload.
    const QJsonObject payload
        = QJsonDocument::fromJson(m_reports->first().at(1).toString().toUtf8()).object();
    QVERIFY(!payload.isEmpty());

    // The same call toggles: the panel stays visible while it slides out and is hidden only at the
    // end.
    m_view->showKnowledgePointWidget();
    QVERIFY(knowledge->isVisible());
    QTRY_VERIFY(knowledge->isHidden());
    QCOMPARE(knowledge->pos(), hidden);
    QCOMPARE(reportKeys().last(), kivqplayer::BIData::kOnClickKnowledgePointHide);

    m_view->controlBar()->knowledgePointButton()->click();
    QTRY_COMPARE(knowledge->pos(), contents.topLeft());
    QVERIFY(knowledge->isVisible());
    // Exactly three reports for show, hide and show, so the end of a slide adds none of its own.
    QCOMPARE(reportKeys().size(), 3);
    QCOMPARE(reportKeys().last(), kivqplayer::BIData::kOnClickKnowledgePointShow);
    QCOMPARE(m_view->findChildren<KnowledgePointWidget *>().size(), 1);

    // The panel follows the view's size.
    resizeView(QSize(640, 480));
    // The height is again the view's less 50: 480 - 50 = 430.
    QCOMPARE(knowledge->geometry(), QRect(0, 0, 640, 430));
}

void PlayerViewPopupsTest::newCoursewareDiscardsTheKnowledgePoints()
{
    QVERIFY(open({ 5000 }));
    m_view->showKnowledgePointWidget();
    m_view->toggleSettingWidget();
    // Becomes null when the panel is deleted, which is how the test notices that it was discarded
    // and not just hidden.
    QPointer<KnowledgePointWidget> first(panel());
    auto *settings = m_view->findChild<kivqplayer::SettingWidget *>();
    QVERIFY(settings->isVisible());

    QSignalSpy loaded(m_player, &kivqplayer::Player::loadFinished);
    QVERIFY(m_player->openContent("c2", "Other", knowledgeXml({ 7000, 8000 }, false), 0, 0));
    QTRY_COMPARE(loaded.size(), 1);
    // The settings panel is only hidden by the load, while the knowledge-point panel is deleted,
    // possibly later from the event loop, hence the retry.
    QVERIFY(!settings->isVisible());
    QTRY_VERIFY(!first);
    // Creates a new panel, whose rows must come from the second courseware's points alone.
    m_view->showKnowledgePointWidget();
    QCOMPARE(rowStates(), (QStringList { "00:07 7000 open", "00:08 8000 open" }));
}

void PlayerViewPopupsTest::settingsPanel()
{
    QVERIFY(open());
    m_view->controlBar()->settingButton()->click();
    auto *settings = m_view->findChild<kivqplayer::SettingWidget *>();
    QVERIFY(settings && settings->isVisible());
    // Centred with integer arithmetic: QRect's centre for 800 by 600 is 799 / 2 = 399 and 599 / 2
    // = 299, and half the panel's size is taken off.
    QCOMPARE(settings->pos(),
             QPoint(799 / 2 - settings->width() / 2, 599 / 2 - settings->height() / 2));
    // The story has primary media: speeds can be chosen.
    QVERIFY(settings->findChild<QWidget *>("speed_panel")->isEnabled());
    auto *translation = settings->findChild<QWidget *>("translation_panel");
    QVERIFY(translation->isVisible());
    // The open panel reacts to the language at once. Italian has no dictionary popup, so the
    // translation setting is hidden with it.
    m_player->setCoursewareLang("it");
    QVERIFY(!translation->isVisible());

    settings->findChild<QPushButton *>("close")->click();
    // Closing hides the panel and keeps the object, so the next click shows the same one again.
    QVERIFY(settings->isHidden());
    m_view->controlBar()->settingButton()->click();
    QVERIFY(settings->isVisible());
    QCOMPARE(m_view->findChildren<kivqplayer::SettingWidget *>().size(), 1);

    resizeView(QSize(640, 480));
    QCOMPARE(settings->pos(),
             QPoint(639 / 2 - settings->width() / 2, 479 / 2 - settings->height() / 2));
}

void PlayerViewPopupsTest::imageViewer()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.png");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(path));

    // Takes the same way as a request from the stage, through the signal and not by calling the
    // view's slot.
    emit m_view->coursewareView()->viewImageRequested(path);
    QPointer<kivqbase::ImageViewer> viewer(m_view->findChild<kivqbase::ImageViewer *>());
    QVERIFY(viewer && viewer->isVisible());
    QCOMPARE(viewer->geometry(), m_view->contentsRect());
    resizeView(QSize(700, 500));
    QCOMPARE(viewer->geometry(), QRect(0, 0, 700, 500));

    m_view->closeAllFloatWidgets();
    // Unlike the settings panel, the viewer is deleted when closed, perhaps only once events are
    // handled. The next request has to create another.
    QTRY_VERIFY(!viewer);
    emit m_view->coursewareView()->viewImageRequested(path);
    QVERIFY(m_view->findChild<kivqbase::ImageViewer *>()->isVisible());
}

void PlayerViewPopupsTest::deletedBehindTheViewsBack_data()
{
    QTest::addColumn<QString>("widget");

    // The row name doubles as the value that picks the widget to delete.
    for (const char *widget : { "settings", "knowledge", "prompt", "viewer", "menu", "dictionary" })
        QTest::newRow(widget) << widget;
}

void PlayerViewPopupsTest::deletedBehindTheViewsBack()
{
    QFETCH(QString, widget);

    // The load comes first because it closes floating widgets. After it, each of the six is
    // brought up; the selection in lookUp() brings both the menu and the dictionary.
    QVERIFY(open({ 5000 }));
    m_view->toggleSettingWidget();
    m_view->showKnowledgePointWidget();
    emit m_coursewarePlayer->seekProhibited(15000, 0);
    QTemporaryDir dir;
    QImage picture(8, 8, QImage::Format_RGB32);
    QVERIFY(picture.save(dir.filePath("p.png")));
    m_view->onViewImage(dir.filePath("p.png"));
    QVERIFY(lookUp("river"));

    QWidget *victim = widget == "settings" ? m_view->findChild<kivqplayer::SettingWidget *>()
        : widget == "knowledge"            ? static_cast<QWidget *>(panel())
        : widget == "prompt"               ? m_view->findChild<kivqbase::FloatMessageBox *>()
        : widget == "viewer"               ? m_view->findChild<kivqbase::ImageViewer *>()
        : widget == "menu" ? static_cast<QWidget *>(m_view->findChild<ContextMenu *>())
                           : m_view->findChild<kivqplayer::TranslateWidget *>();
    QVERIFY(victim);
    // Deleted directly, without telling the view, so any plain pointer it kept would now dangle.
    // The steps below would then crash or read freed memory.
    delete victim;

    // Every step that reaches the floating widgets goes on without it.
    resizeView(QSize(640, 480));
    // Goes through the application-wide filter, which looks at the menu and the popup.
    QTest::mouseClick(m_probe, Qt::LeftButton);
    select("river", QRect(100, 100, 1, 20), QRect(160, 100, 1, 20), QRect(40, 100, 500, 20));
    m_view->onSelectionChanged(QString(), QRect(), QRect(), QRect());
    m_player->setCoursewareLang("fr");
    m_view->updateKnowledgePointsState();
    m_player->gotoPage(1);
    m_view->closeAllFloatWidgets();
    m_view->toggleSettingWidget();
    m_view->showKnowledgePointWidget();
    emit m_coursewarePlayer->seekProhibited(15000, 0);
    // A load closes the floating widgets; the image comes after it.
    QVERIFY(m_player->openContent("c2", "Other", knowledgeXml({ 6000 }, false), 0, 0));
    m_view->onViewImage(dir.filePath("p.png"));
    // Carries out deletions that are still pending, so that the checks below do not find a widget
    // that is already on its way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The menu is not created a second time, so it stays away once deleted. The others are present
    // again after the steps above.
    const bool menuGone = widget == "menu";
    QCOMPARE(m_view->findChild<ContextMenu *>() == nullptr, menuGone);
    if (widget != "menu")
        QVERIFY(m_view->findChild<kivqplayer::TranslateWidget *>());
    // The knowledge-point panel is not looked for, because the second load discards it.
    QVERIFY(m_view->findChild<kivqplayer::SettingWidget *>());
    QVERIFY(m_view->findChild<kivqbase::FloatMessageBox *>());
    QVERIFY(m_view->findChild<kivqbase::ImageViewer *>());
}

// Builds a main() with an application object, which widgets and the application-wide filter need.
// The .moc file is included below because Probe and the test class declare Q_OBJECT in this source
// file.
QTEST_MAIN(PlayerViewPopupsTest)
#include "tst_playerviewpopups.moc"
