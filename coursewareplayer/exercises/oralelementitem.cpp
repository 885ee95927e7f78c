/*
 * Runs a speaking control as a small state machine: a click in Ready records, a second click or
 * the tips' stopped signal ends the recording, a worker converts it to MP3, and a speech task
 * scores it. The score is stored in the element and shown as a disc, with a result widget on
 * request or at once. m_mode decides what a click does, and setControlMode is where pictures
 * follow it. One overlay serves both the spinner and the score ring. Recorder, conversion and task
 * belong to one attempt, and stop() ends whichever is active.
 */
#include "oralelementitem.h"
#include "audioinputrecorder.h"
#include "oralrecordtipsitem.h"
#include "oralresultwidget.h"
#include "wavtomp3.h"

#include "stage/event.h"
#include "stage/layeritem.h"
#include "stage/pagegraphicsscene.h"
#include "stage/sceneevent.h"
#include "stage/stagehost.h"

#include "runtime/courseware.h"
#include "runtime/oralcontrolelement.h"

#include "model/elementoralcontrol.h"

#include "base/deploymentsettings.h"
#include "base/evaluatespeechtask.h"
#include "base/toastlabel.h"
#include "loading/requesttransport.h"
#include "settings/bidata.h"

#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QTimerEvent>
#include <QtConcurrent>

namespace kivqplayer {

namespace {

constexpr int kDefaultRecordLimitMs = 60000;
constexpr int kEvaluationTimeoutMs = 20000;
constexpr int kToastMs = 2000;
constexpr int kAnimationTickMs = 40;
// Degrees per tick: 360 / 15 = 24 ticks of 40 ms, so the spinner turns once in about a second.
constexpr int kBusyStep = 15;
// Twelve ticks of 30 degrees make the one turn of the score ring, about half a second.
constexpr int kScoreStep = 30;
// The failure codes only choose the toast text in onFailed; a code without its own branch there
// gets the general message about scoring.
constexpr int kConvertFailed = 256;
constexpr int kNetworkFailed = 3;
constexpr int kRecorderFailed = 5;
const char kDisabledIcon[] = ":/kivqplayer/style/images/player/elements/icon_record_disable.svg";
const char kReadyIcon[] = ":/kivqplayer/style/images/player/elements/icon_orcl_normal.svg";
const char kReadyHoverIcon[] = ":/kivqplayer/style/images/player/elements/icon_orcl_hover.svg";
const char kRecordIcon[] = ":/kivqplayer/style/images/player/elements/icon_record_normal.svg";
const char kRecordHoverIcon[] = ":/kivqplayer/style/images/player/elements/icon_record_hover.svg";
const char kScoreRing[] = ":/kivqplayer/style/images/player/elements/icon_record_score.svg";
const char kBusyPicture[] = ":/kivqplayer/style/images/player/elements/icon_smicro_loading.png";

// Speaking items made in this process; the first one empties the folder of recordings.
int s_itemsMade = 0;

OralElementItem::RecorderMaker &recorderMaker()
{
    // A static inside the function is built at first use, so the maker can be set at any point of
    // start-up.
    static OralElementItem::RecorderMaker s_maker;
    return s_maker;
}

QString picturePath(const char *path)
{
    return QString::fromLatin1(path);
}

const kiv::ElementOralControl *oralControl(const Element *element)
{
    // Null when the element's core is of another kind; callers then see an empty text.
    return dynamic_cast<const kiv::ElementOralControl *>(element->coreElement);
}

QString recordingsFolder(const Element *element)
{
    const Courseware *courseware = element->courseware();
    QString temp = courseware ? courseware->resourceTempDir() : QString();
    if (temp.isEmpty())
        temp = QDir::tempPath();
    QDir folder(temp);
    folder.mkpath(QStringLiteral("oral"));
    return folder.filePath(QStringLiteral("oral"));
}

// Runs on a worker: the WAV goes once converted; a cancelled conversion leaves no file.
int convertOnWorker(const QString &wavPath, const QString &mp3Path,
                    std::shared_ptr<std::atomic_bool> cancelled)
{
    // The flag's raw pointer stays valid during the call because this function holds its own share
    // of it.
    const int code = convertWavToMp3(wavPath, mp3Path, cancelled.get());
    QFile::remove(wavPath);
    if (cancelled->load())
        QFile::remove(mp3Path);
    return code;
}

} // namespace

OralElementItem::OralElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent)
    : QObject(nullptr)
    , ElementItem(layerItem, element, parent)
    , m_icon(new QGraphicsPixmapItem(this))
    , m_overlay(new QGraphicsPixmapItem(this))
    , m_tips(new OralRecordTipsItem(recordLimitMs(), this))
{
    m_icon->setZValue(0);
    m_icon->setTransformationMode(Qt::SmoothTransformation);
    m_overlay->setZValue(1);
    m_overlay->setTransformationMode(Qt::SmoothTransformation);
    m_overlay->hide();
    m_tips->hide();
    connect(m_tips, &OralRecordTipsItem::stopped, this, &OralElementItem::onStopped);
    connect(&m_conversion, &QFutureWatcher<int>::finished, this, &OralElementItem::onConverted);

    // Without a reference text there is nothing to score against, so the item stays inert: no
    // hover pictures and a plain cursor.
    if (!referenceText().isEmpty()) {
        setAcceptHoverEvents(true);
        m_mode = Ready;
        setCursor(Qt::PointingHandCursor);
    } else {
        m_mode = Disabled;
        setAcceptHoverEvents(false);
        setCursor(Qt::ArrowCursor);
    }

    const QString folder = recordingsFolder(element);
    // Recordings left from earlier runs are removed once only; a later item must not delete files
    // that its siblings still use.
    if (s_itemsMade == 0) {
        QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files))
            dir.remove(name);
    }
    ++s_itemsMade;
    // The running number is never reused within the process, so each item has its own pair of WAV
    // and MP3 files.
    m_basePath = QDir(folder).filePath(QStringLiteral("player_test_%1").arg(s_itemsMade));
}

OralElementItem::~OralElementItem()
{
    // This waits for the worker to end, so no conversion goes on writing files after the item is
    // gone.
    discardConversion();
    releaseRecorder();
    if (m_task) {
        // Disconnecting first keeps the deletion from calling slots of an item that is half
        // destroyed.
        m_task->disconnect(this);
        delete m_task;
    }
    if (m_resultWidget) {
        m_resultWidget->disconnect(this);
        m_resultWidget->deleteLater();
    }
    if (m_filteredTop)
        m_filteredTop->removeEventFilter(this);
}

int OralElementItem::recordLimitMs()
{
    return int(kivqbase::DeploymentSettings::number(QStringLiteral("limits/oralRecordMs"),
                                                    kDefaultRecordLimitMs));
}

OralResultWidget *OralElementItem::resultWidget() const
{
    return m_resultWidget;
}

void OralElementItem::setRecorderMaker(RecorderMaker maker)
{
    // An empty maker brings back the built-in AudioInputRecorder.
    recorderMaker() = std::move(maker);
}

int OralElementItem::convertWavToMp3File(const QString &wavPath, const QString &mp3Path)
{
    return convertWavToMp3(wavPath, mp3Path);
}

void OralElementItem::connectToLayerItem(LayerItem &layerItem)
{
    connect(this, &OralElementItem::clicked, &layerItem, &LayerItem::onOralItemClicked);
    connect(this, &OralElementItem::reportRequested, &layerItem, &LayerItem::reportRequested);
}

OralControlElement *OralElementItem::oralElement() const
{
    return dynamic_cast<OralControlElement *>(element());
}

QString OralElementItem::referenceText() const
{
    const kiv::ElementOralControl *oral = oralControl(element());
    return oral ? QString::fromStdString(oral->GetText()) : QString();
}

bool OralElementItem::hasScore() const
{
    const OralControlElement *oral = oralElement();
    // A score of -1 means that there is no result yet; 0 is a real score.
    return oral && oral->currentResult().score != -1;
}

int OralElementItem::restingMode() const
{
    // The mode to fall back to when an attempt ends without a new score: an earlier score stays
    // visible, otherwise the item is ready or disabled according to its text.
    if (hasScore())
        return Scored;
    return referenceText().isEmpty() ? Disabled : Ready;
}

StageHost *OralElementItem::host() const
{
    return layerItem() ? layerItem()->host() : nullptr;
}

QPixmap OralElementItem::scaledPicture(const QString &path) const
{
    const QSize size = boundingRect().size().toSize();
    return QPixmap(path).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap OralElementItem::scoreDisc() const
{
    const QRectF rect = boundingRect();
    QPixmap disc(rect.size().toSize());
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(QStringLiteral("#979797")), 1.2));
    painter.setBrush(Qt::white);
    const QRectF local(QPointF(0, 0), rect.size());
    painter.drawEllipse(local.adjusted(4, 4, -4, -4));
    QFont font(QStringLiteral("Tahoma"));
    font.setWeight(75);
    // The digits scale with the item: 60 units wide gives 25 pixels, 120 gives 50. The lower bound
    // of 1 is there because a pixel size must be positive.
    font.setPixelSize(std::max(1, int(rect.width() * 25 / 60)));
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#34C74D")));
    const OralControlElement *oral = oralElement();
    painter.drawText(local, Qt::AlignCenter | Qt::TextSingleLine,
                     QString::number(oral ? oral->currentResult().score : 0));
    return disc;
}

void OralElementItem::setControlMode(int mode)
{
    // The tips start only on entering Recording, so a repaint in the same mode, such as one caused
    // by hovering, does not restart them.
    if (mode != Recording)
        m_tips->stop();
    else if (m_mode != Recording)
        m_tips->start();
    // The mode is taken even when the item has no size yet; only the drawing is skipped, and
    // onUpdateFromElement draws it later.
    m_mode = mode;
    const QRectF rect = boundingRect();
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // ScoreAnimation is not in this list, so entering it hides the overlay, and
    // startScoreAnimation has to show it again afterwards.
    m_overlay->setVisible(mode == Evaluating || mode == Scored);
    switch (mode) {
    case Disabled:
        m_icon->setPixmap(scaledPicture(picturePath(kDisabledIcon)));
        break;
    case Ready:
    case Evaluating:
        m_icon->setPixmap(scaledPicture(picturePath(m_hover ? kReadyHoverIcon : kReadyIcon)));
        break;
    case Recording:
        m_icon->setPixmap(scaledPicture(picturePath(m_hover ? kRecordHoverIcon : kRecordIcon)));
        break;
    case Scored:
        m_icon->setPixmap(scoreDisc());
        showOverlay(picturePath(kScoreRing), 0);
        break;
    // ScoreAnimation leaves the icon as it is, which is the score disc, since onCloseRequested
    // goes through Scored first.
    default:
        break;
    }
}

void OralElementItem::onUpdateFromElement()
{
    const QRectF rect = boundingRect();
    m_tips->setPos((rect.width() - OralRecordTipsItem::kWidth) * 0.5, -OralRecordTipsItem::kHeight);
    // Called even for an unchanged mode, because the pictures are scaled to the item's current
    // size.
    setControlMode(hasScore() ? Scored : m_mode);
}

void OralElementItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Sent for every button and in every mode, before the press has any effect.
    emit clicked(element());
    if (event->button() != Qt::LeftButton)
        return ElementItem::mousePressEvent(event);
    switch (m_mode) {
    case Ready:
        if (beginRecord())
            setControlMode(Recording);
        break;
    case Scored: {
        emit reportRequested(BIData::kPlayerEvent, BIData::kClickSpokenVoice, QString());
        const OralControlElement *oral = oralElement();
        showResultWidget(oral ? oral->currentResult() : OralResult(), false);
        break;
    }
    // The recorder is stopped and deleted before the conversion starts to read its file.
    case Recording:
        setControlMode(Evaluating);
        releaseRecorder();
        uploadRecordFile();
        break;
    // Clicks while disabled, evaluating or animating do nothing here, but the event is still
    // accepted.
    default:
        break;
    }
    event->accept();
}

void OralElementItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    m_hover = true;
    ElementItem::hoverEnterEvent(event);
    setControlMode(m_mode);
}

void OralElementItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    m_hover = false;
    ElementItem::hoverLeaveEvent(event);
    setControlMode(m_mode);
}

bool OralElementItem::beginRecord()
{
    // Returns true only if a new recorder is running. It does not enter Recording itself; the
    // caller does that on true.
    sendSceneEvent(*this, Event::RecordingBegan);
    m_overlay->hide();
    // Files of the previous attempt go first, so a failed recording cannot be scored with old
    // sound.
    QFile::remove(wavPath());
    QFile::remove(mp3Path());
    if (m_recorder)
        return false;
    if (initAudioRecorder() && m_recorder->start(wavPath()))
        return true;
    // Reached when opening or starting failed; the recorder may exist already, so it is released
    // here for the next try.
    setControlMode(Ready);
    releaseRecorder();
    showToastMessage(tr("can't open record device."));
    return false;
}

bool OralElementItem::initAudioRecorder()
{
    if (m_recorder)
        return true;
    const RecorderMaker &maker = recorderMaker();
    m_recorder = maker ? maker(this) : new AudioInputRecorder(this);
    qDebug() << "oral record file name:" << m_basePath;
    if (!m_recorder->open())
        return false;
    // Connected only after a successful open, so a failure to open is reported by the return value
    // alone and not by a second message.
    connect(m_recorder, &Recorder::error, this, &OralElementItem::onRecorderError);
    return true;
}

void OralElementItem::releaseRecorder()
{
    if (!m_recorder)
        return;
    // Cut off before stop(), so that an error raised while stopping cannot come back to
    // onRecorderError.
    m_recorder->disconnect(this);
    m_recorder->stop();
    delete m_recorder;
    m_recorder = nullptr;
}

void OralElementItem::onRecorderError()
{
    stopBusy();
    setControlMode(Ready);
    onFailed(kRecorderFailed, QString());
    // The recorder goes once its signal has returned, so that the next click records again.
    Recorder *recorder = m_recorder;
    m_recorder = nullptr;
    recorder->disconnect(this);
    // The recorder is the timer's context object, so the call is dropped if the recorder is
    // deleted earlier.
    QTimer::singleShot(0, recorder, [recorder] {
        recorder->stop();
        recorder->deleteLater();
    });
}

void OralElementItem::onStopped()
{
    // The tips' signal counts only during a recording; from here on the path is the same as for a
    // click that ends one.
    if (m_mode != Recording)
        return;
    setControlMode(Evaluating);
    releaseRecorder();
    uploadRecordFile();
}

void OralElementItem::uploadRecordFile()
{
    // Up to a minute of WAV converts off the GUI thread; the spinner runs meanwhile.
    discardConversion();
    // Each conversion gets a fresh flag, shared with its worker, so cancelling one cannot touch
    // the next.
    m_cancelConversion = std::make_shared<std::atomic_bool>(false);
    m_converting = true;
    startBusy();
    m_conversion.setFuture(
        QtConcurrent::run(convertOnWorker, wavPath(), mp3Path(), m_cancelConversion));
}

void OralElementItem::onConverted()
{
    // A finished signal may still be queued when discardConversion has waited for the worker; the
    // cleared flag makes it count for nothing.
    if (!m_converting)
        return;
    m_converting = false;
    // The spinner has been running since uploadRecordFile; onFailed stops it on this path, while
    // success keeps it turning until the task answers.
    if (m_conversion.result() != 0)
        return onFailed(kConvertFailed, QStringLiteral("convert file err"));
    PageGraphicsScene *scene = pageScene();
    RequestTransport *transport = scene ? scene->transport() : nullptr;
    // The base of the line current now: a change of environment moves the evaluations too.
    const QString url = transport ? transport->serviceUrls().evaluateUrl : QString();
    // Without a scene or transport the task is still created, with an empty address and a null
    // transport.
    m_task = new kivqbase::EvaluateSpeechTask(referenceText(), mp3Path(), url, kEvaluationTimeoutMs,
                                              transport, this);
    connect(m_task, &kivqbase::EvaluateSpeechTask::evaluateSucceed, this,
            &OralElementItem::onUploadTaskFinished);
    connect(m_task, &kivqbase::Task::failed, this, &OralElementItem::onFailed);
    m_task->start();
}

void OralElementItem::discardConversion()
{
    if (!m_converting)
        return;
    // Cleared before the wait, so onConverted ignores the cancelled run. With no conversion under
    // way this method does nothing and leaves the files alone.
    m_converting = false;
    m_cancelConversion->store(true);
    // The worker looks at the flag between chunks, so this wait is short.
    m_conversion.waitForFinished();
    QFile::remove(wavPath());
    QFile::remove(mp3Path());
}

void OralElementItem::onUploadTaskFinished()
{
    stopBusy();
    if (!m_task)
        return;
    OralResult result;
    result.score = int(m_task->score());
    result.pronunciation = int(m_task->pronuciation());
    result.fluency = int(m_task->fluency());
    result.integrity = int(m_task->integrity());
    result.content = m_task->htmlContent();
    result.filePath = mp3Path();
    // Leaves Evaluating before the element is told of the result, so a stop() caused by that
    // change finds nothing to cancel.
    setControlMode(Ready);
    if (OralControlElement *oral = oralElement())
        oral->setCurrentResult(result, static_cast<ElementItem *>(this));
    // Marks a result whose closing has not been announced; onCloseRequested sends ResultClosed for
    // it once.
    m_freshResult = true;
    const kiv::ElementOralControl *core = oralControl(element());
    if (core && core->IsAutoShowResult())
        showResultWidget(result, true);
    else
        onCloseRequested(true);
}

void OralElementItem::onFailed(int code, const QString &message)
{
    // The message goes to the log only; the learner sees a text chosen by the code.
    qDebug() << "kivqplayer: oral failed:" << code << message;
    stopBusy();
    setControlMode(restingMode());
    if (code == kNetworkFailed)
        showToastMessage(tr("Please connect to the network first."));
    else if (code == kRecorderFailed)
        showToastMessage(tr("can not open audio record device."));
    else
        showToastMessage(tr("When the score fails, please read it once"));
}

void OralElementItem::showToastMessage(const QString &text)
{
    StageHost *stageHost = host();
    kivqbase::ToastLabel::showMessage(text, stageHost ? stageHost->topWidget() : nullptr, kToastMs);
}

void OralElementItem::showResultWidget(const OralResult &result, bool autoShown)
{
    StageHost *stageHost = host();
    QWidget *top = stageHost ? stageHost->topWidget() : nullptr;
    // An existing widget is only shown and raised again, and the arguments are then ignored;
    // closeResultWidget has to run before another result can appear.
    if (!m_resultWidget) {
        PageGraphicsScene *scene = pageScene();
        m_resultWidget = new OralResultWidget(result, autoShown, element(),
                                              scene ? scene->transport() : nullptr, top);
        connect(m_resultWidget, &OralResultWidget::retryRequested, this,
                &OralElementItem::onRetryRequested);
        connect(m_resultWidget, &OralResultWidget::closeRequested, this,
                &OralElementItem::onCloseRequested);
        connect(m_resultWidget, &OralResultWidget::reportRequested, this,
                &OralElementItem::reportRequested);
        m_resultWidget->setGeometry(stageHost ? stageHost->clientRect() : QRect());
        if (top) {
            // The widget covers the client area of the top widget, so it has to follow that
            // widget's resizes.
            top->installEventFilter(this);
            m_filteredTop = top;
        }
    }
    m_resultWidget->show();
    m_resultWidget->raise();
}

void OralElementItem::closeResultWidget()
{
    if (m_resultWidget) {
        // This runs from the widget's own signals, so the widget is disconnected and hidden now
        // but deleted only when control is back in the event loop.
        m_resultWidget->disconnect(this);
        m_resultWidget->hide();
        m_resultWidget->deleteLater();
        m_resultWidget = nullptr;
    }
    if (m_filteredTop) {
        m_filteredTop->removeEventFilter(this);
        m_filteredTop = nullptr;
    }
}

bool OralElementItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filteredTop && event->type() == QEvent::Resize && m_resultWidget) {
        if (StageHost *stageHost = host())
            m_resultWidget->resize(stageHost->clientRect().size());
        // The raise waits until the resize has been handled; by then the widget may be closed,
        // which the guarded pointer detects.
        QPointer<OralResultWidget> panel = m_resultWidget;
        QTimer::singleShot(1, this, [panel] {
            if (panel)
                panel->raise();
        });
    }
    return QObject::eventFilter(watched, event);
}

void OralElementItem::onCloseRequested(bool showEffect)
{
    closeResultWidget();
    // Scored comes first to draw the disc, over which the animation then turns the ring.
    setControlMode(Scored);
    if (showEffect)
        startScoreAnimation();
    if (m_freshResult) {
        // Cleared before sending, so a handler that closes again does not send the event twice.
        m_freshResult = false;
        sendSceneEvent(*this, Event::ResultClosed);
    }
}

void OralElementItem::onRetryRequested()
{
    if (beginRecord())
        setControlMode(Recording);
    // Closed directly and not through onCloseRequested, which would switch the mode to Scored and
    // end the display of the new recording.
    closeResultWidget();
}

void OralElementItem::stop()
{
    // A resting item has nothing to stop, so its mode and a running score animation stay
    // untouched.
    if (m_mode != Recording && m_mode != Evaluating)
        return;
    releaseRecorder();
    if (m_scoreTimerId) {
        killTimer(m_scoreTimerId);
        m_scoreTimerId = 0;
    }
    stopBusy();
    discardConversion();
    if (m_task) {
        // Disconnected before terminate(), so that a cancelled evaluation cannot show a failure
        // toast.
        m_task->disconnect(this);
        m_task->terminate();
        m_task->deleteLater();
        m_task = nullptr;
    }
    setControlMode(restingMode());
}

void OralElementItem::onElementChanged(int code)
{
    if (code != Element::OralResultChange)
        return ElementItem::onElementChanged(code);
    stop();
    // Needed besides stop(), which returns early in the resting modes: there a new or removed
    // score would otherwise leave the old picture.
    setControlMode(restingMode());
}

void OralElementItem::showOverlay(const QString &picture, int angle)
{
    // The animations turn the picture; it is drawn again only when it changes.
    const QSize size = boundingRect().size().toSize();
    if (picture != m_overlayPicture || size != m_overlaySize) {
        m_overlay->setPixmap(scaledPicture(picture));
        m_overlayPicture = picture;
        m_overlaySize = size;
    }
    // Rotation is about the origin by default, so the centre has to be set for the picture to spin
    // in place.
    m_overlay->setTransformOriginPoint(boundingRect().center());
    m_overlay->setRotation(angle);
    m_overlay->show();
}

void OralElementItem::startBusy()
{
    m_busyAngle = 0;
    showOverlay(picturePath(kBusyPicture), 0);
    if (!m_busyTimerId)
        m_busyTimerId = startTimer(kAnimationTickMs, Qt::CoarseTimer);
}

void OralElementItem::stopBusy()
{
    // Without this check, a call made when no spinner runs would hide the score ring, which uses
    // the same overlay.
    if (!m_busyTimerId)
        return;
    killTimer(m_busyTimerId);
    m_busyTimerId = 0;
    m_overlay->setRotation(0);
    m_overlay->hide();
}

void OralElementItem::startScoreAnimation()
{
    // Must come before showOverlay, since this mode change hides the overlay.
    setControlMode(ScoreAnimation);
    m_scoreAngle = 0;
    showOverlay(picturePath(kScoreRing), 0);
    if (m_scoreTimerId)
        killTimer(m_scoreTimerId);
    m_scoreTimerId = startTimer(kAnimationTickMs, Qt::CoarseTimer);
}

void OralElementItem::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_busyTimerId) {
        // The angle runs 0, 15, ... 345 and then returns to 0, so it never reaches 360.
        m_busyAngle = m_busyAngle >= 345 ? 0 : m_busyAngle + kBusyStep;
        showOverlay(picturePath(kBusyPicture), m_busyAngle);
        return;
    }
    if (event->timerId() == m_scoreTimerId) {
        m_scoreAngle += kScoreStep;
        // The ticks draw 30 to 330 degrees; the twelfth reaches 360, stops the timer and settles
        // in Scored, which draws the ring upright.
        if (m_scoreAngle >= 360) {
            killTimer(m_scoreTimerId);
            m_scoreTimerId = 0;
            setControlMode(Scored);
            return;
        }
        showOverlay(picturePath(kScoreRing), m_scoreAngle);
        return;
    }
    QObject::timerEvent(event);
}

} // namespace kivqplayer
