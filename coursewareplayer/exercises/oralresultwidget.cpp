/*
 * Shows the scores of one spoken attempt and plays back either the learner's recording or a model
 * pronunciation. Each sound has its own player, made on first use, and starting one stops the
 * other. The pronunciation comes from the element's own resource, from an address kept from an
 * earlier reply, or from a request whose reply starts the playback. Closing and retrying are only
 * signalled, so the owner decides what happens to the panel.
 */
#include "oralresultwidget.h"
#include "oralresultwidgetitem.h"

#include "runtime/element.h"
#include "runtime/page.h"

#include "model/elementoralcontrol.h"

#include "base/oralpronunciation.h"
#include "base/toastlabel.h"
#include "loading/requesttransport.h"
#include "settings/bidata.h"

#include "enginemediaplayer.h"
#include "redaction.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimerEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace kivqplayer {

namespace {

constexpr int kToastMs = 2000;
constexpr int kVoiceTickMs = 200;
const char kPauseIcon[] = ":/kivqplayer/style/images/widget/oral/pause.png";
const char kReplayIcon[] = ":/kivqplayer/style/images/widget/oral/replay.png";
const char kVoiceIcon[]
    = "border-image:url(:/kivqplayer/style/images/widget/oral/oral_voice_%1.png)";

const kiv::ElementOralControl *oralControl(const Element *element)
{
    // Null for a missing element and also for a core element of another kind, so callers check the
    // result before using it.
    return element ? dynamic_cast<const kiv::ElementOralControl *>(element->coreElement) : nullptr;
}

QString oralText(const Element *element)
{
    const kiv::ElementOralControl *oral = oralControl(element);
    return oral ? QString::fromStdString(oral->GetOralText()) : QString();
}

QPushButton *flatButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    return button;
}

// A pronunciation the service names is played only from the web.
bool isWebAddress(const QString &address)
{
    // An address without a scheme, such as a bare file path, yields an empty scheme and is refused
    // as well.
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

OralResultWidget::OralResultWidget(const OralResult &result, bool autoShown, Element *element,
                                   RequestTransport *transport, QWidget *parent)
    : QFrame(parent)
    , m_result(result)
    , m_autoShown(autoShown)
    , m_element(element)
    , m_transport(transport)
    , m_background(new QFrame(this))
    , m_close(flatButton(QStringLiteral("close_button"), this))
{
    // close() also deletes the panel, so a plain pointer kept to it would dangle afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    m_background->setObjectName(QStringLiteral("background"));
    const kiv::ElementOralControl *oral = oralControl(element);
    // The button exists only when the element asks for it, so each later use of m_pronunciation
    // checks the pointer first.
    if (oral && oral->GetShowPronunciation()) {
        m_pronunciation = flatButton(QStringLiteral("pronunciation"), this);
        m_pronunciation->setCheckable(true);
    }
    m_play = flatButton(QStringLiteral("play"), m_background);
    m_play->setCheckable(true);
    m_play->setText(tr("Listen record"));
    m_play->setIconSize(QSize(20, 26));
    m_play->setIcon(QIcon(QString::fromLatin1(kReplayIcon)));
    m_retry = flatButton(QStringLiteral("retry"), m_background);
    m_retry->setText(tr("Stress"));
    m_retry->setIcon(QIcon(QStringLiteral(":/kivqplayer/style/images/widget/voice.svg")));
    m_retry->setIconSize(QSize(88, 44));

    auto *scoreWidget = new QFrame(m_background);
    scoreWidget->setObjectName(QStringLiteral("score_widget"));
    m_score = new QLabel(scoreWidget);
    m_score->setObjectName(QStringLiteral("score"));
    m_score->setAlignment(Qt::AlignCenter);
    auto *bars = new QFrame(scoreWidget);
    m_accuracy = new OralResultWidgetItem(tr("Accuracy"), 0, bars);
    m_fluency = new OralResultWidgetItem(tr("Fluency"), 0, bars);
    m_integrity = new OralResultWidgetItem(tr("Integrity"), 0, bars);
    auto *barLayout = new QVBoxLayout(bars);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    barLayout->addWidget(m_accuracy);
    barLayout->addWidget(m_fluency);
    barLayout->addWidget(m_integrity);
    auto *scoreLayout = new QHBoxLayout(scoreWidget);
    scoreLayout->setContentsMargins(0, 0, 0, 0);
    scoreLayout->setSpacing(35);
    scoreLayout->addStretch();
    scoreLayout->addWidget(m_score);
    scoreLayout->addWidget(bars);
    scoreLayout->addStretch();

    m_contentFrame = new QFrame(m_background);
    m_contentFrame->setObjectName(QStringLiteral("content_wgt"));
    m_content = new QTextBrowser(m_contentFrame);
    m_content->setObjectName(QStringLiteral("content_label"));
    m_content->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_content->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto *contentLayout = new QHBoxLayout(m_contentFrame);
    contentLayout->setContentsMargins(4, 4, 0, 0);
    contentLayout->addWidget(m_content);
    m_content->setHtml(oralText(element));

    scoreWidget->move(10, 158);
    // With the reference text shown, the two buttons sit below its frame at y 382; without it they
    // move up by 92 to y 290 to fill the gap.
    if (showRef()) {
        m_contentFrame->move(72, 260);
        m_contentFrame->show();
        m_play->move(36, 382);
        m_retry->move(220, 382);
    } else {
        m_play->move(36, 290);
        m_retry->move(220, 290);
        m_contentFrame->hide();
    }

    setVoiceIcon();
    m_score->setText(QString::number(result.score));
    m_accuracy->updateValue(result.pronunciation);
    m_fluency->updateValue(result.fluency);
    m_integrity->updateValue(result.integrity);
    m_content->setHtml(result.content);

    // The panel does not close itself; it tells the owner whether it had been opened
    // automatically.
    connect(m_close, &QPushButton::clicked, this, [this] { emit closeRequested(m_autoShown); });
    if (m_pronunciation)
        connect(m_pronunciation, &QPushButton::clicked, this,
                &OralResultWidget::onPronunciationClicked);
    connect(m_play, &QPushButton::clicked, this, &OralResultWidget::onPlayClicked);
    // The icon follows toggled rather than clicked, because playRecord() and stopRecord() change
    // the checked state from code, which emits no clicked signal.
    connect(m_play, &QPushButton::toggled, this, [this](bool checked) {
        m_play->setIcon(QIcon(QString::fromLatin1(checked ? kPauseIcon : kReplayIcon)));
    });
    connect(m_retry, &QPushButton::clicked, this, &OralResultWidget::onRetry);
}

// A missing element counts as having no reference text to show.
bool OralResultWidget::showRef() const
{
    const kiv::ElementOralControl *oral = oralControl(m_element);
    return oral && oral->GetShowReference();
}

void OralResultWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The background is centred, and the close button's middle is put 2 pixels inside its right
    // edge and 53 below its top. In a panel 1000 wide with a background of 400, x is 300, so the
    // button's middle lies at 698.
    const int x = (width() - m_background->width()) / 2;
    const int y = (height() - m_background->height()) / 2;
    m_background->move(x, y);
    m_close->move(x + m_background->width() - 2 - m_close->width() / 2,
                  y + 53 - m_close->height() / 2);
    // This button is a child of the panel, not of the background, so it has to be moved along by
    // hand and kept above it.
    if (m_pronunciation) {
        m_pronunciation->move(x + 48, y + 270);
        m_pronunciation->show();
        m_pronunciation->raise();
    }
}

// Playback begins only when the player reports that the media is loaded, so callers just open an
// address. Stopping and pausing both run onStop, which puts the matching button back when the
// sound ends by itself. The panel is the player's parent and so deletes it.
kiv::EngineMediaPlayer *OralResultWidget::makePlayer(void (OralResultWidget::*onStop)())
{
    auto *player = new kiv::EngineMediaPlayer(this);
    connect(player, &kiv::EngineMediaPlayer::mediaStatusChanged, this, [player](int status) {
        if (status == kiv::EngineMediaPlayer::Loaded)
            player->play();
    });
    connect(player, &kiv::EngineMediaPlayer::stateChanged, this, [this, onStop](int state) {
        if (state == kiv::EngineMediaPlayer::Stopped || state == kiv::EngineMediaPlayer::Paused)
            (this->*onStop)();
    });
    return player;
}

void OralResultWidget::onPlayClicked(bool checked)
{
    // The button is checkable, so checked is already the state after the click: a second click
    // arrives as false and stops the playback. Only starting is reported.
    if (!checked)
        return stopRecord();
    playRecord();
    report(BIData::kClickSpokenMyVoice);
}

void OralResultWidget::playRecord()
{
    if (!m_recordPlayer)
        m_recordPlayer = makePlayer(&OralResultWidget::stopRecord);
    stopPronunciation();
    m_recordPlayer->open(m_result.filePath, QString(), QByteArray(), 0, -1, 5);
    // Needed when playback is started other than by a click; it emits toggled but not clicked, so
    // onPlayClicked() is not entered again.
    m_play->setChecked(true);
}

void OralResultWidget::stopRecord()
{
    // Stopping the player can report a state change that calls this method again through
    // makePlayer()'s connection; the flag ends that inner call at once.
    if (m_stopping)
        return;
    m_stopping = true;
    if (m_recordPlayer)
        m_recordPlayer->stop();
    m_stopping = false;
    m_play->setChecked(false);
}

void OralResultWidget::onPronunciationClicked(bool checked)
{
    if (!checked)
        return stopPronunciation();
    playPronunciation();
    report(BIData::kClickSpokenVoice);
}

// Tries the sources in order: the element's own resource, then the address kept from an earlier
// reply, then a request to the service. Only the last needs the transport and the element's page,
// and without them nothing is played.
void OralResultWidget::playPronunciation()
{
    stopRecord();
    const kiv::ElementOralControl *oral = oralControl(m_element);
    const QString systemRes
        = oral ? QString::fromStdString(oral->GetSystemPronunciationRes()) : QString();
    if (!systemRes.isEmpty())
        return playPronunciationAddress(m_element->resourceAbsoluteAddress(systemRes));
    if (!m_pronunciationUrl.isEmpty())
        return playPronunciationAddress(m_pronunciationUrl);
    if (!m_transport || !m_element || !m_element->page())
        return;
    kivqbase::OralPronunciation item;
    // Page 12 and element 7 give the key "12-7".
    item.key = QStringLiteral("%1-%2").arg(m_element->page()->id()).arg(m_element->id());
    item.text = oralText(m_element);
    item.language = QStringLiteral("en-us");
    // The slot is named by text and looked up at run time, so renaming onRequestPronunciation() or
    // changing its parameters must be repeated here; the compiler would not notice.
    m_transport->getPronunciations(
        { item }, this, SLOT(onRequestPronunciation(kivqbase::Request, kivqbase::Response)));
    // Marks that a reply is still wanted; stopPronunciation() clears it, which is how a pending
    // request is abandoned.
    m_waiting = true;
}

void OralResultWidget::playPronunciationAddress(const QString &address)
{
    if (!m_pronunciationPlayer)
        m_pronunciationPlayer = makePlayer(&OralResultWidget::stopPronunciation);
    m_pronunciationPlayer->open(address, QString(), QByteArray(), 0, -1, 5);
    // The old timer must go before its id is overwritten, or nothing could kill it later.
    if (m_voiceTimerId)
        killTimer(m_voiceTimerId);
    m_voiceCounter = 0;
    m_voiceTimerId = startTimer(kVoiceTickMs, Qt::CoarseTimer);
    setVoiceIcon();
}

void OralResultWidget::onRequestPronunciation(const kivqbase::Request &,
                                              const kivqbase::Response &res)
{
    if (res.status != kivqbase::Response::Success) {
        qDebug() << "Finished Request Pronunciation." << res.message;
        kivqbase::ToastLabel::showMessage(tr("Failed pronunciation, please try again."), this,
                                          kToastMs);
        stopPronunciation();
        m_waiting = false;
        return;
    }
    // The reply names addresses, whose queries may sign them.
    qDebug() << kivcommon::redaction::text(QString::fromUtf8(res.body));
    QString url;
    // Only the first entry is used; an empty list leaves the address empty and nothing is played.
    for (const QJsonValue &entry : res.data.toArray()) {
        url = entry.toObject().value(QLatin1String("url")).toString();
        break;
    }
    // The mark is taken and cleared together, so one wanted reply starts one playback. If the
    // learner clicks, stops and clicks again before any answer, the first reply plays and the
    // second is dropped.
    const bool waiting = m_waiting;
    m_waiting = false;
    if (!waiting || url.isEmpty())
        return;
    if (!isWebAddress(url)) {
        qDebug() << "kivplayer: pronunciation refused, scheme:" << QUrl(url).scheme();
        return;
    }
    // Kept so that later plays of this panel skip the request.
    m_pronunciationUrl = url;
    playPronunciationAddress(url);
}

void OralResultWidget::stopPronunciation()
{
    m_waiting = false;
    if (m_pronunciationPlayer)
        m_pronunciationPlayer->stop();
    if (m_voiceTimerId) {
        killTimer(m_voiceTimerId);
        m_voiceTimerId = 0;
        // Leaves the third picture as the resting icon, since setVoiceIcon() adds one to the
        // counter.
        m_voiceCounter = 2;
    }
    if (m_pronunciation)
        m_pronunciation->setChecked(false);
    setVoiceIcon();
}

void OralResultWidget::setVoiceIcon()
{
    if (m_pronunciation)
        m_pronunciation->setStyleSheet(QString::fromLatin1(kVoiceIcon).arg(m_voiceCounter + 1));
}

// Steps through three pictures. The counter goes up after drawing and wraps before the next one:
// from 0 the ticks draw pictures 1, 2 and 3, leaving the counter at 3, and the fourth tick resets
// it to 0 and draws picture 1 again.
void OralResultWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_voiceTimerId)
        return QFrame::timerEvent(event);
    if (m_voiceCounter > 2)
        m_voiceCounter = 0;
    setVoiceIcon();
    ++m_voiceCounter;
}

// Both sounds are stopped before the signal goes out, so that a new recording does not start over
// a playback.
void OralResultWidget::onRetry()
{
    report(BIData::kClickSpokenRead);
    stopRecord();
    stopPronunciation();
    emit retryRequested();
}

void OralResultWidget::report(const QString &key)
{
    // The event type is the same for each button; the key tells them apart, and the last argument
    // stays empty.
    emit reportRequested(BIData::kPlayerEvent, key, QString());
}

} // namespace kivqplayer
