/*
 * Runs one page on the stage and lays out the page view, the teacher's video and the watermarks.
 * setPage() winds the old page down, hands the new one to the trigger manager, the effect manager
 * and the scene, and init() brings them to time 0. From then on tick() and seek() pass the page
 * time to scene, effects and triggers in that order. Page view and video share two places, the
 * whole stage and a floating box, and m_swapped tells which is where. The remaining methods carry
 * out actions through the scene, the managers or the host.
 */
#include "pageview.h"
#include "dragdropcontroller.h"
#include "effectcomponentmanager.h"
#include "elementitem.h"
#include "outputwidget.h"
#include "pagegraphicsscene.h"
#include "pagegraphicsview.h"
#include "safewatermarkwidget.h"
#include "stagehost.h"
#include "triggercomponentmanager.h"
#include "videowidget.h"

#include "runtime/abstractpageloader.h"
#include "runtime/courseware.h"
#include "runtime/element.h"
#include "runtime/inputtextelement.h"
#include "runtime/page.h"
#include "runtime/scriptinterpreter.h"
#include "runtime/story.h"
#include "runtime/textelement.h"

#include "enginemediaplayer.h"
#include "mediavideosurface.h"
#include "utility.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <cstdlib>

namespace kivqplayer {

namespace {

// The box sizes in the layout code add s * 24, twice this width, so a change here has to be
// carried there.
constexpr int kBorderWidth = 12;
constexpr int kWatermarkMargin = 14;

StageHost::Limits limitsOf(bool passLimits)
{
    return passLimits ? StageHost::Limits::Passed : StageHost::Limits::Kept;
}

} // namespace

PageView::PageView(AbstractPageLoader *loader, StageHost *host, RequestTransport *transport,
                   ScriptInterpreter *interpreter, ElementItemFactoryManager *factoryManager,
                   QFrame *parent)
    : QFrame(parent)
    , m_host(host)
    , m_interpreter(interpreter)
{
    Event::registerMetaType();
    kiv::VideoFrame::registerMetaType();
    m_scene = new PageGraphicsScene(factoryManager, host, transport, this);
    // No index is kept, so adding, moving and deleting items costs no upkeep, while each lookup
    // walks the items. removePageItem() puts back whatever method it finds, so this choice
    // survives page changes.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_triggerManager = new TriggerComponentManager(this, interpreter, this);
    m_effectManager = new EffectComponentManager(m_scene, this);
    m_dragDropController = DragDropController::create(this);
    m_videoSurface = new kiv::MediaVideoSurface(this);

    m_view = new PageGraphicsView(m_scene, this);
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setResizeAnchor(QGraphicsView::AnchorViewCenter);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setContentsMargins(0, 0, 0, 0);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFocusPolicy(Qt::StrongFocus);

    m_videoWidget = new VideoWidget(this);
    m_videoWidget->setObjectName(QStringLiteral("video_widget"));
    m_videoWidget->hide();
    m_outputWidget = new OutputWidget(this, kBorderWidth);
    m_outputWidget->resize(276, 184);
    m_outputWidget->hide();
    m_outputWidget->setWidget(m_videoWidget);

    auto *watermark = new QLabel(this);
    watermark->setObjectName(QStringLiteral("watermark"));
    watermark->setFixedSize(40, 40);
    watermark->hide();
    // Clicks go through the label to the page below it.
    watermark->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The place in the list matters: entry 0 is this fixed label, and setCopyrightWatermark()
    // appends its own as entry 1.
    m_watermarkLabels.append(watermark);
    setFocusPolicy(Qt::StrongFocus);
    std::srand(unsigned(QDateTime::currentSecsSinceEpoch()));

    connect(m_outputWidget, &OutputWidget::moved, this, &PageView::onOutputWidgetMoved);
    connect(m_outputWidget, &OutputWidget::clicked, this,
            [this] { switchViewAndVideoWidget(!m_swapped); });
    connect(m_videoSurface, &kiv::MediaVideoSurface::frameProduced, this,
            &PageView::setPrimaryVideoFrame);
    connect(m_scene, &PageGraphicsScene::downloadResourceRequested, this,
            &PageView::downloadResourceRequested);
    connect(m_scene, &PageGraphicsScene::viewImageRequested, this, &PageView::viewImageRequested);
    connect(m_scene, &PageGraphicsScene::nextPageRequested, this,
            [this] { m_host->nextPage(StageHost::Limits::Passed); });
    connect(m_scene, &PageGraphicsScene::prevPageRequested, this, [this] { m_host->prevPage(); });
    connect(m_scene, &PageGraphicsScene::replayRequested, this, [this] { m_host->play(); });
    connect(m_scene, &PageGraphicsScene::selectionChanged, this,
            &PageView::onSceneSelectionChanged);
    // Wired straight to the effect manager and not through the view, so the effects let go of the
    // items while these still exist, and go on doing so after the destructor has cut the view off.
    connect(m_scene, &PageGraphicsScene::elementItemsRemoved, m_effectManager,
            &EffectComponentManager::removeEffectsByElementItems);
    connect(m_scene, &PageGraphicsScene::eventTriggered, this, &PageView::onEventTriggered);
    // The view handles the event at once through the connection above, while outside listeners get
    // it from the event loop, after the emitting item has returned.
    connect(m_scene, &PageGraphicsScene::eventTriggered, this, &PageView::eventTriggered,
            Qt::QueuedConnection);
    connect(m_scene, &PageGraphicsScene::reportRequested, this,
            [this](int type, const QString &key, const QString &json) {
                m_host->requestReport(type, key, json);
            });
    if (loader)
        connect(loader, &AbstractPageLoader::elementResourceDownloaded, this,
                &PageView::onElementResourceDownloaded);
    // Queued, so the story change, which may replace the page, does not run inside the call that
    // asked for it.
    connect(
        this, &PageView::gotoStoryRequested, this,
        [this](int storyId, int pageId) {
            m_host->gotoStory(storyId, pageId, StageHost::Limits::Kept);
        },
        Qt::QueuedConnection);
}

// The order matters. The scene is cut off from the view first, so dying items cannot call into a
// view that is being torn down. The managers drop the page before the scene deletes its items, and
// are themselves deleted before the scene they work on. The explicit deletes keep this order,
// which the deletion of child objects by QObject would not.
PageView::~PageView()
{
    disconnect(m_scene, nullptr, this, nullptr);
    m_effectManager->setPage(nullptr);
    m_triggerManager->setPage(nullptr);
    m_scene->setPage(nullptr);
    delete m_triggerManager;
    delete m_effectManager;
    delete m_dragDropController;
    delete m_view;
    delete m_scene;
    delete m_videoSurface;
    delete m_outputWidget;
}

QRect PageView::stageRect() const
{
    return contentsRect();
}

// Records a page's state for a later return, but only if the page keeps its leaving state or holds
// an exercise widget; null is ignored. The scene must still show the page, since its items are
// what is saved. recordsSaved is what init() and seek() look at before they restore.
void PageView::recordLeftPage(Page *page)
{
    if (!page || !(page->isRecordLeavingStateEnabled() || page->containExerciseWidget()))
        return;
    m_effectManager->recordFillText();
    m_scene->saveRecords();
    page->recordsSaved = true;
}

void PageView::saveRecords()
{
    recordLeftPage(m_page);
}

// Replaces the page or, with null, brings the view back to its empty state. The old page's
// effects, media and triggers are stopped and its records taken before the scene changes, because
// afterwards its items are gone.
void PageView::setPage(Page *page)
{
    if (page == m_page)
        return;
    Page *old = m_page;
    // Otherwise a later discard of the old page would stop the effects and items of the new one.
    if (old)
        disconnect(old, nullptr, this, nullptr);
    m_effectManager->stop();
    if (m_mediaPlayer)
        m_mediaPlayer->stop();
    m_triggerManager->setPage(nullptr);
    recordLeftPage(old);
    m_page = page;
    // init() brings the page to time 0 itself, so a seek(0) that follows directly finds the time
    // unchanged and returns.
    m_pageTime = 0;
    m_triggerManager->setPage(page);
    m_effectManager->setPage(page);
    if (page) {
        connect(page, &Page::discarded, this, &PageView::onDiscarded);
        m_scene->setSceneRect(0, 0, page->width(), page->height());
        m_scene->setPage(page);
        // Clearing the page detached the scene from the view, so it is attached again here.
        m_view->setScene(m_scene);
        m_view->setFocus();
        // Such a page has no floating box, so it must not be left inside one.
        if ((page->hidePipViewOnDisplay() || page->containsObsoleteExercise()) && m_swapped)
            switchViewAndVideoWidget(false);
        init();
        setCopyrightWatermark(page->courseware()->info().copyrightWatermark);
        // Not when the host took the name or the styles back: it would show the last name.
        setSafeWatermarkVisible(m_safeWatermarkWanted);
    } else {
        m_scene->setPage(nullptr);
        m_view->setScene(nullptr);
        m_view->setAttribute(Qt::WA_InputMethodEnabled, false);
        m_view->viewport()->setAttribute(Qt::WA_InputMethodEnabled, false);
        m_view->clearFocus();
        // From page to page the box stays where the user dragged it; only clearing the page sends
        // the next one back to the default corner.
        m_userPlacedFloating = false;
        if (m_dragDropController)
            m_dragDropController->setExercise(nullptr);
        m_controllerNodeIndex = -1;
        m_floatingAllowed = true;
        setFocus();
        setControlInfo(-1, false, false);
        setPrimaryVideoFrame(kiv::VideoFrame());
        setCopyrightWatermark(QString());
        setSafeWatermarkVisible(false);
    }
    calcFloatingPositionAndSize();
    layoutViewAndVideoWidget();
}

// Needs m_page set and the scene filled. Each step builds on the one before: the items go to their
// original state, the effects lay their begin state over it, saved records go on top, and only
// then is time 0 applied. Unlike seek(), it clears the assignments instead of restoring them and
// runs the enter triggers.
void PageView::init()
{
    m_scene->clearAssignment();
    m_scene->setOriginState();
    m_effectManager->setBeginState();
    m_effectManager->setBeginFill();
    // Both tests are needed: recordLeftPage() also flags a page that merely holds an exercise
    // widget, and such a page starts afresh here.
    if (m_page->recordsSaved && m_page->isRecordLeavingStateEnabled())
        m_scene->restoreRecords();
    m_scene->seek(0);
    m_effectManager->seek(0);
    m_triggerManager->executeEnterTriggers();
    m_triggerManager->seek(0);
    // Only now, so that the controller meets the items in their starting state.
    if (m_dragDropController)
        m_dragDropController->setExercise(m_page->exercise());
}

void PageView::tick(qint64 pageTime)
{
    if (!m_page)
        return;
    m_pageTime = pageTime;
    m_scene->tick(pageTime);
    m_effectManager->tick(pageTime);
    m_triggerManager->tick(pageTime);
}

// Rebuilds the state at a time from the start rather than from the present state, so jumping back
// works like jumping ahead: from 8000 to 3000 everything returns to its origin and is then brought
// to 3000. A seek to the time already held does nothing.
void PageView::seek(qint64 pageTime)
{
    if (!m_page || pageTime == m_pageTime)
        return;
    m_pageTime = pageTime;
    m_scene->stop();
    m_effectManager->stopForSeek(pageTime);
    m_scene->setOriginState();
    m_effectManager->setBeginState();
    if (m_page->recordsSaved && m_page->isRecordLeavingStateEnabled())
        m_scene->restoreRecords();
    // Values assigned to elements during the page outlive a seek, so they are put back after the
    // reset to the origin state.
    m_scene->restoreAssignment();
    m_scene->seek(pageTime);
    m_effectManager->seek(pageTime);
    m_triggerManager->seek(pageTime);
    if (m_dragDropController)
        m_dragDropController->seek(pageTime);
}

// Reaches the effects alone; the items and the media player are not touched.
void PageView::pause()
{
    m_effectManager->pause();
}

void PageView::resume()
{
    m_effectManager->resume();
}

void PageView::stop()
{
    m_effectManager->stop();
}

void PageView::refresh()
{
    m_scene->refresh();
}

// Runs when the shown page is discarded. The page stays set and its items stay in the scene; only
// effects, items and triggers are halted.
void PageView::onDiscarded()
{
    m_effectManager->stop();
    m_scene->stop();
    m_triggerManager->discard();
}

// The request to continue is answered by the host and does not reach the triggers; other events go
// to the trigger manager.
void PageView::onEventTriggered(const Event &event)
{
    if (event.type == Event::ContinueStory)
        m_host->play();
    else
        m_triggerManager->triggerEvent(event);
}

void PageView::onElementResourceDownloaded(int pageId, int elementId)
{
    // Downloads for pages that are not on the stage are dropped. The current page may contain
    // others, so its own id is not the only one accepted.
    if (m_page && m_page->containsPage(pageId))
        m_scene->notifyElementResourceReady(elementId);
}

void PageView::onSceneSelectionChanged(const QString &text, const QRectF &start, const QRectF &end,
                                       const QRectF &line)
{
    const auto toGlobal = [this](const QRectF &rect) {
        const QPoint from = m_view->mapToGlobal(m_view->mapFromScene(rect.topLeft()));
        const QPoint to = m_view->mapToGlobal(m_view->mapFromScene(rect.bottomRight()));
        return QRect(from, to);
    };
    emit selectionChanged(text, toGlobal(start), toGlobal(end), toGlobal(line));
}

// Works out the floating box: a picture 200 high in the page's aspect ratio, scaled, plus a
// border. At scale 1.0 and ratio 4:3 that is 266 + 24 = 290 by 224. The position is kept as a
// share of the stage, so it follows a resize, and defaults to the bottom right: on a stage 1160
// wide starting at 0 the left edge is 1160 - 1 - 290 = 869. Once the user has placed the box, only
// its size is updated.
void PageView::calcFloatingPositionAndSize()
{
    if (!m_scene->page())
        return;
    const double s = m_scale;
    const double ratio = m_scene->page()->aspectRatio();
    const int border = int(s * 24);
    const int boxWidth = int(int(ratio * 200) * s) + border;
    const int boxHeight = int(s * 200) + border;
    const QRect stage = stageRect();
    if (!m_userPlacedFloating && stage.width() > 0 && stage.height() > 0) {
        m_floatingXRatio = double(stage.x() + stage.width() - 1 - boxWidth) / stage.width();
        m_floatingYRatio = double(stage.height() - boxHeight) / stage.height();
    }
    if (boxWidth > 0 && boxHeight > 0)
        m_floatingSize = QSize(boxWidth, boxHeight);
}

// Places whatever currently fills the stage, then the box, then the layers above. It uses the size
// and ratios left by calcFloatingPositionAndSize(), which therefore runs first when scale, size or
// page change.
void PageView::layoutViewAndVideoWidget()
{
    const QRect stage = stageRect();
    Page *shown = m_scene->page();
    const double s = m_scale;
    if (m_swapped) {
        m_videoWidget->setGeometry(stage);
        m_videoWidget->setFixedSize(stage.size());
        // The page has to fit the box without its border: an 800 x 600 page in a 290 x 224 box at
        // scale 1.0 gets the smaller of 266 / 800 and 200 / 600, so 0.3325. m_scale keeps the
        // stage's scale.
        if (shown && m_floatingSize.isValid())
            m_view->setScale(qMin(double(m_floatingSize.width() - int(s * 24)) / shown->width(),
                                  double(m_floatingSize.height() - int(s * 24)) / shown->height()));
    } else {
        m_view->setGeometry(stage);
        if (shown)
            m_view->setScale(s);
    }
    // A little overhang to the left or top is accepted, 5 pixels on a stage 1000 wide. Beyond
    // that, as when the stage is narrower than the box, the old geometry stays.
    if (m_floatingXRatio > -0.005 && m_floatingYRatio > -0.005 && m_floatingSize.width() > 0
        && m_floatingSize.height() > 0)
        m_outputWidget->setGeometry(stage.x() + int(m_floatingXRatio * stage.width()),
                                    stage.y() + int(m_floatingYRatio * stage.height()),
                                    m_floatingSize.width(), m_floatingSize.height());
    m_outputWidget->setDragBounds(stage);
    // Each raise goes on top of the previous one: the box, the extension layer over it, and the
    // visible watermarks last, in layoutWatermarks().
    m_outputWidget->raise();
    if (m_extensionLayer)
        m_extensionLayer->raise();
    layoutWatermarks();
}

// Exchanges the places of page view and video. A call for the present state does nothing, so
// callers need not check first.
void PageView::switchViewAndVideoWidget(bool swap)
{
    if (m_swapped == swap)
        return;
    m_swapped = swap;
    if (swap) {
        m_outputWidget->setWidget(m_view);
        m_videoWidget->setParent(this);
        // Lifts the fixed size that layoutViewAndVideoWidget() gave the widget.
        m_videoWidget->setMinimumSize(0, 0);
        m_videoWidget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // Changing the parent hides a widget, so it is shown again, then lowered to stay beneath
        // the box and the labels.
        m_videoWidget->show();
        m_videoWidget->lower();
    } else {
        m_view->setParent(this);
        m_view->setMinimumSize(0, 0);
        m_view->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_view->show();
        m_view->lower();
        m_outputWidget->setWidget(m_videoWidget);
    }
    layoutViewAndVideoWidget();
}

// Stores the dragged position as a share of the stage: x 580 of 1160 is 0.5, which becomes 400
// when the stage shrinks to 800. The flag keeps calcFloatingPositionAndSize() from overwriting it.
void PageView::onOutputWidgetMoved(const QPoint &position)
{
    const QRect stage = stageRect();
    if (stage.width() <= 0 || stage.height() <= 0)
        return;
    m_floatingXRatio = double(position.x()) / stage.width();
    m_floatingYRatio = double(position.y()) / stage.height();
    m_userPlacedFloating = true;
}

void PageView::setScale(double scale)
{
    m_scale = scale;
    // While swapped, the page view's scale depends on the box and is set by the layout below.
    if (!m_swapped)
        m_view->setScale(scale);
    m_outputWidget->setScale(scale);
    calcFloatingPositionAndSize();
    layoutViewAndVideoWidget();
}

void PageView::setAdaptive(bool adaptive)
{
    const Qt::ScrollBarPolicy policy = adaptive ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    m_view->setHorizontalScrollBarPolicy(policy);
    m_view->setVerticalScrollBarPolicy(policy);
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (m_extensionLayer)
        m_extensionLayer->setGeometry(0, 0, width(), height());
    // Without a page there is no box to work out, and only the watermarks are placed.
    if (m_scene->page()) {
        calcFloatingPositionAndSize();
        layoutViewAndVideoWidget();
    }
    layoutWatermarks();
    emit resized(size());
}

// Tells whether the box may appear at all; the choice kept in m_floatingAllowed is left out and
// tested separately. It looks at the swap set through setControlInfo(), not at m_swapped, so a
// swap made by clicking the box does not take the box away.
bool PageView::isFloatingWidgetEnabled() const
{
    return !m_controlSwapped && m_controlVisible && !m_primaryFrame.bytes.isEmpty() && m_page
        && m_page->isPipEnabled() && !m_page->isPrimaryVideoAlwaysFullScreen()
        && !m_page->hidePipViewOnDisplay() && !m_page->containsObsoleteExercise();
}

bool PageView::isFloatingWidgetVisible() const
{
    return isFloatingWidgetEnabled() && m_floatingAllowed;
}

void PageView::applyFloatingVisibility()
{
    if (m_controlVisible) {
        m_outputWidget->setVisible(isFloatingWidgetEnabled() && m_floatingAllowed);
        return;
    }
    // The box may be holding the page view, which would vanish along with it, so the page goes
    // back to the stage first.
    switchViewAndVideoWidget(false);
    m_outputWidget->hide();
}

void PageView::setFloatingWidgetVisible(bool visible)
{
    // Holds until setControlInfo() brings another node index or the page is cleared.
    m_floatingAllowed = visible;
    applyFloatingVisibility();
}

void PageView::setControlInfo(int nodeIndex, bool visible, bool swap)
{
    if (nodeIndex != m_controllerNodeIndex) {
        m_controllerNodeIndex = nodeIndex;
        m_floatingAllowed = true;
    }
    // Only a change of the requested swap is acted on. If the user swaps by a click, repeated
    // calls with the same value leave that choice alone.
    if (swap != m_controlSwapped) {
        m_controlSwapped = swap;
        switchViewAndVideoWidget(swap);
    }
    m_controlVisible = visible;
    applyFloatingVisibility();
}

void PageView::setPrimaryVideoFrame(const kiv::VideoFrame &frame)
{
    // An empty frame means there is no video: the page returns to the stage, the box is hidden and
    // the video widget is given the empty frame too.
    if (frame.bytes.isEmpty()) {
        m_primaryFrame = frame;
        switchViewAndVideoWidget(false);
        m_outputWidget->hide();
        m_videoWidget->setVideoFrame(frame);
        return;
    }
    // Read before the new frame is stored, since the box is brought up only on the change from no
    // frame to a frame.
    const bool hadNone = m_primaryFrame.bytes.isEmpty();
    m_primaryFrame = frame;
    if (hadNone && isFloatingWidgetEnabled() && m_floatingAllowed) {
        m_outputWidget->show();
        layoutViewAndVideoWidget();
        return;
    }
    m_videoWidget->setVideoFrame(frame);
}

void PageView::setWatermark(const QString &path)
{
    if (m_watermarkLabels.isEmpty())
        return;
    QLabel *label = m_watermarkLabels.first();
    const QPixmap picture = path.isEmpty() ? QPixmap() : QPixmap(path);
    // An empty path and a picture that does not load both hide the label.
    if (picture.isNull()) {
        label->hide();
    } else {
        label->setPixmap(picture.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        label->show();
        label->raise();
    }
    layoutWatermarks();
}

void PageView::setCopyrightWatermark(const QString &url)
{
    if (url.isEmpty()) {
        if (m_watermarkLabels.size() > 1)
            m_watermarkLabels.at(1)->hide();
        return;
    }
    if (!m_page)
        return;
    const QString path = QDir(m_page->courseware()->resourceRootDir())
                             .filePath(kivqbase::utility::fileNameFromUrl(url));
    const QPixmap picture(path);
    // A picture that does not load, or has no height, shows no copyright label.
    if (picture.isNull() || picture.height() <= 0) {
        if (m_watermarkLabels.size() > 1)
            m_watermarkLabels.at(1)->hide();
        layoutWatermarks();
        return;
    }
    // The height is fixed at 40 and the width follows: a 120 x 60 picture becomes 80 x 40.
    const int width = picture.width() * 40 / picture.height();
    QLabel *label = m_watermarkLabels.size() > 1 ? m_watermarkLabels.at(1) : nullptr;
    if (!label) {
        label = new QLabel(this);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_watermarkLabels.append(label);
        label->setProperty("url", QString());
    }
    // The picture is scaled only when the url differs from the one the label holds, so a changed
    // file under the same url is not picked up.
    if (label->property("url").toString() != url) {
        label->setPixmap(picture.scaled(width, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        label->setFixedSize(width, 40);
        label->setProperty("url", url);
    }
    label->show();
    label->raise();
    layoutWatermarks();
}

// Lines the labels up from the right edge of the stage to the left, 10 apart. On a stage 1160 wide
// starting at 0 the cursor begins at 1145; a label 40 wide goes to 1105, and the next, 80 wide, to
// 1015. Hidden labels take up no room.
void PageView::layoutWatermarks()
{
    const QRect stage = stageRect();
    int cursor = stage.x() + stage.width() - 1 - kWatermarkMargin;
    for (QLabel *label : qAsConst(m_watermarkLabels)) {
        // Tests for an explicit hide, so labels are also placed while the window itself is not yet
        // shown.
        if (label->isHidden())
            continue;
        const int x = cursor - label->width();
        label->move(x, stage.y() + kWatermarkMargin);
        label->show();
        label->raise();
        cursor = x - 10;
    }
}

// The view becomes the layer's parent and owner and keeps it at its own full size, above the
// floating box. One layer is tracked: a later one takes over the pointer without deleting the
// earlier. A newly parented widget is hidden, so the caller has to show it.
void PageView::setExtensionLayer(QWidget *layer)
{
    if (!layer)
        return;
    m_extensionLayer = layer;
    layer->setParent(this);
    layer->setGeometry(0, 0, width(), height());
}

void PageView::showSafeWatermark()
{
    const QString name = m_host ? m_host->userName() : QString();
    const SafeWatermarkInfo styles = m_host ? m_host->safeWatermarkInfo() : SafeWatermarkInfo();
    // Needs a user name and at least one style. The result is remembered because clearing the page
    // only hides the widget, and setPage() uses it to decide whether the next page shows it again.
    m_safeWatermarkWanted = !name.isEmpty() && (styles.breathing || styles.twill || styles.marquee);
    if (!m_safeWatermarkWanted) {
        setSafeWatermarkVisible(false);
        return;
    }
    if (!m_safeWatermarkWidget)
        m_safeWatermarkWidget = new SafeWatermarkWidget(this);
    setExtensionLayer(m_safeWatermarkWidget);
    m_safeWatermarkWidget->initCopyrightWatermark(styles.breathing, styles.twill, styles.marquee,
                                                  name);
    m_safeWatermarkWidget->showSafeWatermark();
    m_safeWatermarkWidget->show();
}

void PageView::setSafeWatermarkVisible(bool visible)
{
    if (m_safeWatermarkWidget)
        m_safeWatermarkWidget->setVisible(visible);
}

void PageView::performEffect(int pageId, int elementId, int effectId)
{
    m_effectManager->performEffect(pageId, elementId, effectId);
}

void PageView::restoreEffect(int pageId, int elementId, int effectId)
{
    m_effectManager->restoreEffect(pageId, elementId, effectId);
}

void PageView::gotoEndEffect(int pageId, int elementId, int effectId)
{
    m_effectManager->gotoEndEffect(pageId, elementId, effectId);
}

void PageView::interruptElementTextEffect(int pageId, int elementId)
{
    m_effectManager->interruptElementTextEffect(pageId, elementId);
}

// Elements inside groups are found as well; an id without an item is ignored.
void PageView::playMediaElement(int pageId, int elementId)
{
    if (ElementItem *item = m_scene->elementItem(pageId, elementId, true))
        item->play();
}

void PageView::pauseMediaElement(int pageId, int elementId)
{
    if (ElementItem *item = m_scene->elementItem(pageId, elementId, true))
        item->pause();
}

bool PageView::isMediaPlaying(int pageId, int elementId) const
{
    const ElementItem *item = m_scene->elementItem(pageId, elementId, true);
    return item && item->isPlaying();
}

void PageView::playMediaResource(const QString &resourceId)
{
    if (!m_page)
        return;
    QString path = m_page->resourceAbsoluteFilePath(resourceId);
    // A local file is preferred; the resource's url is used only if the file is missing.
    if (path.isEmpty() || !QFileInfo::exists(path))
        path = m_page->resourceAbsoluteUrl(resourceId);
    playMedia(path);
}

// Opens the media but does not start it: onMediaStatusChanged() does so once the player reports
// status 2. The one player is made on first use and reused, so new media ends what was playing.
void PageView::playMedia(const QString &pathOrUrl)
{
    if (pathOrUrl.isEmpty())
        return;
    if (!m_mediaPlayer) {
        m_mediaPlayer = new kiv::EngineMediaPlayer(this);
        connect(m_mediaPlayer, &kiv::EngineMediaPlayer::mediaStatusChanged, this,
                &PageView::onMediaStatusChanged);
        connect(m_mediaPlayer, &kiv::EngineMediaPlayer::endPlay, m_mediaPlayer,
                &kiv::EngineMediaPlayer::stop);
        connect(m_mediaPlayer, &kiv::EngineMediaPlayer::finished, m_mediaPlayer,
                &kiv::EngineMediaPlayer::stop);
        connect(m_mediaPlayer, &kiv::EngineMediaPlayer::error, m_mediaPlayer,
                &kiv::EngineMediaPlayer::stop);
    }
    m_mediaPlayer->stop();
    m_mediaPlayer->open(pathOrUrl, QString(), QByteArray(), 0, -1, 5);
}

void PageView::onMediaStatusChanged(int status)
{
    if (status == 2 && m_mediaPlayer)
        m_mediaPlayer->play();
}

void PageView::stopMedia()
{
    if (m_mediaPlayer)
        m_mediaPlayer->stop();
}

void PageView::playPrimaryMedia(StageHost::Limits limits)
{
    m_host->playPrimaryMedia(limits);
}

void PageView::pausePrimaryMedia(StageHost::Limits limits)
{
    m_host->pausePrimaryMedia(limits);
}

bool PageView::isPlayingPrimaryMedia() const
{
    return m_host->isPlaying();
}

// Assigns the text of an input or text element and returns the text it had before. An unknown
// element, another property or another kind of element changes nothing and returns undefined.
QScriptValue PageView::setElementProperty(int elementId, const QString &property,
                                          const kiv::Operand &operand)
{
    const QScriptValue undefined(QScriptValue::UndefinedValue);
    ElementItem *item = elementItemById(elementId);
    if (!item || !m_interpreter || property != QLatin1String("text"))
        return undefined;
    const QString kind = item->elementType();
    if (kind == QLatin1String("inputText")) {
        auto *input = dynamic_cast<InputTextElement *>(item->element());
        if (!input)
            return undefined;
        const QScriptValue old = m_interpreter->constructValue(input->currentText());
        const QScriptValue value = m_interpreter->evaluateOperand(operand);
        QString text;
        if (value.isUndefined()) {
            text = tr("0");
        } else {
            // Keeps the first number found, with at most five digits before the point and two
            // after: "-12.345" gives "-12.34", "1234567" gives "12345", and a value without a
            // digit gives an empty text.
            static const QRegularExpression s_number(QStringLiteral("-?\\d{1,5}(?:\\.\\d{1,2})?"));
            text = s_number.match(value.toString()).captured(0);
        }
        input->setCurrentText(text, nullptr);
        return old;
    }
    if (kind == QLatin1String("text")) {
        auto *text = dynamic_cast<TextElement *>(item->element());
        if (!text)
            return undefined;
        // A running text effect is ended before the old text is read and the new one set, so it
        // does not work on over the new text. m_page is not null here, as elementItemById() finds
        // nothing without a page.
        m_effectManager->interruptElementTextEffect(m_page->id(), elementId);
        const QScriptValue old = m_interpreter->constructValue(text->currentText());
        const QScriptValue value = m_interpreter->evaluateOperand(operand);
        text->setTextAssignment(value.isUndefined() ? tr("Undefined") : value.toString(), nullptr);
        return old;
    }
    return undefined;
}

QScriptValue PageView::setVariableValue(int variableId, const kiv::Operand &operand)
{
    // Without an interpreter the result is an invalid QScriptValue, not the undefined value that
    // setElementProperty() returns.
    return m_interpreter ? m_interpreter->assignVariable(variableId, operand) : QScriptValue();
}

void PageView::changeElementState(int elementId, const QString &state)
{
    if (Element *element = m_page ? m_page->elementById(elementId, true) : nullptr)
        element->setCurrentState(state, this);
}

void PageView::setLayerVisible(int layerId, bool visible, bool exclusive)
{
    m_scene->setLayerVisible(layerId, visible, exclusive);
}

void PageView::setAllLayersVisible(bool visible)
{
    m_scene->setAllLayersVisible(visible);
}

void PageView::gotoStory(int storyId, int pageId, bool passLimits)
{
    m_host->gotoStory(storyId, pageId, limitsOf(passLimits));
}

void PageView::nextPage(bool passLimits)
{
    m_host->nextPage(limitsOf(passLimits));
}

void PageView::restudy()
{
    m_host->restudy();
}

// Discards the listed pages and goes to the first of them; ids the courseware does not know are
// skipped. If the first id is unknown or its page belongs to no story, the pages are still
// discarded but the stage stays where it is.
void PageView::restudyPages(const QList<int> &pageIds)
{
    if (!m_page || pageIds.isEmpty())
        return;
    m_effectManager->stop();
    Courseware *courseware = m_page->courseware();
    Page *current = m_page;
    bool currentListed = false;
    for (int id : pageIds) {
        if (Page *listed = courseware->pageById(id)) {
            listed->discard();
            currentListed = currentListed || listed == current;
        }
    }
    if (pageIds.first() == current->id()) {
        const Story *story = courseware->storyByPage(current);
        // No valid time equals -1, so the next seek(), even one to 0, is not taken for the present
        // time and skipped.
        m_pageTime = -1;
        if (story)
            m_host->gotoPage(story->pageIndexOf(current), StageHost::Limits::Passed);
        return;
    }
    Page *first = courseware->pageById(pageIds.first());
    const Story *story = first ? courseware->storyByPage(first) : nullptr;
    if (!story)
        return;
    m_host->gotoStory(story->id(), first->id(), StageHost::Limits::Passed);
    // Leaving the page through setPage() records its state anew, after the discard above. With
    // page 7 shown and 5, 7 listed, page 7 is therefore discarded a second time.
    if (currentListed && current->isRecordLeavingStateEnabled())
        current->discard();
}

double PageView::maxElementItemZValue(Layer *layer) const
{
    return m_scene->maxElementItemZValue(layer);
}

ElementItem *PageView::elementItemById(int elementId) const
{
    return m_page ? m_scene->elementItem(m_page->id(), elementId, true) : nullptr;
}

// Without a page the trigger's cases are not looked at.
void PageView::executeMatchedCases(const kiv::Trigger &trigger)
{
    if (m_page)
        m_triggerManager->executeMatchedCases(trigger, nullptr);
}

} // namespace kivqplayer
