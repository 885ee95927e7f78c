/*
 * Shows one story of a courseware in a page view and keeps that view in step with the story's
 * clock. setCourseware() comes first, then setCurrentStory(); after that each tick() or seek()
 * goes through advance(), which picks the page for the time, hands it to the interpreter and the
 * page view, and passes on the time within the page. Without a story these calls do nothing.
 * Sizing is separate: adjustViewSize() places the page view and the logo, and runs on page
 * changes, resizes, shows and changes of scale or logo.
 */
#include "coursewareview.h"
#include "elementitemfactorymanager.h"
#include "pageview.h"

#include "runtime/courseware.h"
#include "runtime/page.h"
#include "runtime/scriptinterpreter.h"
#include "runtime/story.h"

#include <QLabel>
#include <QStyle>

namespace kivqplayer {

CoursewareView::CoursewareView(AbstractPageLoader *loader, StageHost *host,
                               RequestTransport *transport, ScriptInterpreter *interpreter,
                               QWidget *parent)
    : QFrame(parent)
    , m_factoryManager(new ElementItemFactoryManager)
    , m_interpreter(interpreter)
{
    // The page view is given the factory manager, so that has to exist already.
    m_pageView = new PageView(loader, host, transport, interpreter, m_factoryManager, this);
    m_logoLabel = new QLabel(this);
    // The logo lies over the page, and without this it would swallow the clicks meant for what is
    // beneath.
    m_logoLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_pageView, &PageView::downloadResourceRequested, this,
            &CoursewareView::downloadResourceRequested);
    connect(m_pageView, &PageView::viewImageRequested, this, &CoursewareView::viewImageRequested);
    connect(m_pageView, &PageView::selectionChanged, this, &CoursewareView::selectionChanged);
    connect(m_pageView, &PageView::resized, this, &CoursewareView::requestResize);
}

CoursewareView::~CoursewareView()
{
    // Cut first, so that signals sent while the page view is being deleted cannot reach this
    // half-destroyed object.
    disconnect(m_pageView, nullptr, this, nullptr);
    if (m_courseware)
        disconnect(m_courseware, nullptr, this, nullptr);
    // The stage's items go before the factories that made them.
    delete m_pageView;
    delete m_factoryManager;
}

void CoursewareView::setCourseware(Courseware *courseware)
{
    if (courseware == m_courseware)
        return;
    if (m_courseware)
        disconnect(m_courseware, nullptr, this, nullptr);
    m_storyIndex = -1;
    m_pageIndex = -1;
    m_story = nullptr;
    // The old page leaves the view before the courseware pointer is exchanged.
    m_pageView->setPage(nullptr);
    m_courseware = courseware;
    if (!courseware)
        return;
    connect(courseware, &Courseware::modelAboutToBeReset, this,
            &CoursewareView::onCoursewareAboutToBeReset);
    connect(courseware, &Courseware::modelReset, this, [this] { m_pageView->showSafeWatermark(); });
}

void CoursewareView::clearStory()
{
    m_pageView->setPage(nullptr);
    if (m_interpreter)
        m_interpreter->setCurrentPage(nullptr);
    m_story = nullptr;
    m_storyIndex = -1;
    m_pageIndex = -1;
}

// m_story comes from the courseware's model, so it is let go before the model is reset. The index
// returns to -1, which lets setCurrentStory() accept the same number again afterwards.
void CoursewareView::onCoursewareAboutToBeReset()
{
    clearStory();
}

void CoursewareView::setCurrentStory(int index)
{
    if (index == m_storyIndex)
        return;
    // An index outside the courseware clears the stage instead of keeping the previous story.
    if (!m_courseware || index < 0 || index >= m_courseware->storyCount()) {
        clearStory();
        return;
    }
    m_story = m_courseware->storyAt(index);
    m_storyIndex = index;
    // Forces the next advance() to load a page even when it has the same index as the page shown
    // from the previous story.
    m_pageIndex = -1;
}

void CoursewareView::tick(qint64 storyTime)
{
    advance(storyTime, false);
}

void CoursewareView::seek(qint64 storyTime)
{
    advance(storyTime, true);
}

void CoursewareView::advance(qint64 storyTime, bool seeking)
{
    if (!m_story)
        return;
    const int index = m_story->pageIndexAt(storyTime);
    // The page is set only when the index changes, so ordinary ticks within a page do not reload
    // it. A negative index is remembered but leaves the last page and its start time in place.
    if (index != m_pageIndex) {
        m_pageIndex = index;
        if (index >= 0) {
            Page *page = m_story->pageAt(index);
            if (m_interpreter)
                m_interpreter->setCurrentPage(page);
            m_pageView->setPage(page);
            m_pageStartTime = m_story->pageStartTime(index);
            adjustViewSize();
        }
    }
    // The page view works in time since the page began: with a page starting at 60000, a story
    // time of 61500 is passed on as 1500.
    if (seeking)
        m_pageView->seek(storyTime - m_pageStartTime);
    else
        m_pageView->tick(storyTime - m_pageStartTime);

    int nodeIndex = -1;
    const kiv::ControllerNode node = m_story->controllerNode(storyTime, nodeIndex);
    const Page *shown = m_pageView->page();
    bool swap = false;
    // The video and the page may trade places only while the node is visible and the page neither
    // hides the small video view nor holds an obsolete exercise. Then either the page's own
    // setting or the node's full-screen mark is enough.
    if (node.visible && shown && !shown->hidePipViewOnDisplay()
        && !shown->containsObsoleteExercise())
        swap = shown->isPrimaryVideoAlwaysFullScreen() || node.fullScreen;
    m_pageView->setControlInfo(nodeIndex, node.visible, swap);
}

void CoursewareView::pause()
{
    m_pageView->pause();
}

void CoursewareView::resume()
{
    m_pageView->resume();
}

void CoursewareView::stop()
{
    m_pageView->stop();
}

void CoursewareView::refresh()
{
    m_pageView->refresh();
}

void CoursewareView::adjustViewSize()
{
    const QRect area = contentsRect();
    // Without a courseware a page of 1280 by 720 is assumed, which also keeps the divisions below
    // from meeting zero.
    const double pageWidth = m_courseware ? m_courseware->width() : 1280;
    const double pageHeight = m_courseware ? m_courseware->height() : 720;
    if (m_adaptive) {
        // The smaller ratio makes the whole page fit, and the rest is split evenly on both sides.
        // A 1280 by 720 page in an area of 1920 by 1200 gets scale 1.5 and size 1920 by 1080, with
        // 60 free above and below.
        const double s = qMin(area.width() / pageWidth, area.height() / pageHeight);
        m_pageView->setScale(s);
        const int w = qRound(pageWidth * s), h = qRound(pageHeight * s);
        m_pageView->setGeometry(area.left() + (area.width() - w) / 2,
                                area.top() + (area.height() - h) / 2, w, h);
        // Truncated, not rounded: a scale of 0.667 is reported as 66.
        m_scalePercent = int(s * 100);
    } else {
        m_pageView->setScale(m_scalePercent * 0.01);
        m_pageView->setGeometry(area);
    }
    emit scaleChanged(m_scalePercent);
    // In adaptive mode the logo keeps to the page itself, otherwise to the whole area.
    resetLogoPosition(m_adaptive ? m_pageView->geometry() : area);
}

void CoursewareView::resetLogoPosition(const QRect &rect)
{
    const int lw = m_logoLabel->width(), lh = m_logoLabel->height();
    QPoint at;
    // 0 is top left, 2 bottom left and 3 bottom right; 1 and any other value mean top right. The
    // distance from the edges is 15.
    switch (m_logoPosition) {
    case 0:
        at = QPoint(rect.left() + 15, rect.top() + 15);
        break;
    case 2:
        at = QPoint(rect.left() + 15, rect.bottom() - lh - 15);
        break;
    case 3:
        at = QPoint(rect.right() - lw - 15, rect.bottom() - lh - 15);
        break;
    default:
        at = QPoint(rect.right() - lw - 15, rect.top() + 15);
    }
    m_logoLabel->move(at);
    m_logoLabel->raise();
}

void CoursewareView::setAdaptive(bool adaptive)
{
    if (adaptive == m_adaptive)
        return;
    m_adaptive = adaptive;
    m_pageView->setAdaptive(adaptive);
    adjustViewSize();
}

void CoursewareView::setScale(int percent)
{
    // A negative percentage asks for the adaptive mode; the scale is then computed from the area.
    if (percent < 0) {
        if (m_adaptive)
            return;
        m_adaptive = true;
        m_pageView->setAdaptive(true);
    } else {
        if (percent == m_scalePercent)
            return;
        // Fixed scales have a floor of 25, so a request for 10 gives 25.
        m_scalePercent = qMax(percent, 25);
        m_adaptive = false;
        m_pageView->setAdaptive(false);
    }
    adjustViewSize();
}

void CoursewareView::setMode(Mode mode)
{
    m_mode = mode;
    // A style sheet is not applied again by itself when a property changes; unpolishing and
    // polishing makes the style look at this widget anew.
    style()->unpolish(this);
    style()->polish(this);
}

void CoursewareView::setLogo(const QString &path, const QSize &size, int position)
{
    const QPixmap picture(path);
    // Without a usable size the logo takes the picture's own, which is empty if the file could not
    // be loaded.
    if (size.width() <= 0 || size.height() <= 0) {
        m_logoLabel->setFixedSize(picture.size());
        m_logoLabel->setPixmap(picture);
    } else {
        m_logoLabel->setFixedSize(size);
        m_logoLabel->setPixmap(
            picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    m_logoPosition = position;
    // A logo at position 1 takes the page's watermark away.
    if (position == 1)
        m_pageView->setWatermark(QString());
    adjustViewSize();
}

void CoursewareView::setWatermark(const QString &path)
{
    m_pageView->setWatermark(path);
}

bool CoursewareView::isFloatingWidgetEnabled() const
{
    return m_pageView->isFloatingWidgetEnabled();
}

bool CoursewareView::isFloatingWidgetVisible() const
{
    return m_pageView->isFloatingWidgetVisible();
}

void CoursewareView::setFloatingWidgetVisible(bool visible)
{
    m_pageView->setFloatingWidgetVisible(visible);
}

void CoursewareView::setExtensionLayer(QWidget *layer)
{
    m_pageView->setExtensionLayer(layer);
}

QPixmap CoursewareView::grabPage() const
{
    // The size of -1 by -1 makes grab() take the entire widget. The logo is a sibling of the page
    // view, not its child, so it is not in the picture.
    return m_pageView->grab(QRect(QPoint(0, 0), QSize(-1, -1)));
}

void CoursewareView::requestResize(const QSize &size)
{
    // Listeners get the position in the parent's coordinates, or within this view when it has no
    // parent.
    const QPoint at
        = parentWidget() ? m_pageView->mapTo(parentWidget(), QPoint(0, 0)) : m_pageView->pos();
    emit resizeRequest(at.x(), at.y(), size.width(), size.height());
}

void CoursewareView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The page view must have its new geometry before its position and size are announced.
    adjustViewSize();
    requestResize(m_pageView->size());
}

void CoursewareView::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    adjustViewSize();
    requestResize(m_pageView->size());
}

} // namespace kivqplayer
