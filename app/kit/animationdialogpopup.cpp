/*
 * Runs a dialog's entrance inside a host widget. startPopup takes pictures of both and hands them
 * to an animation layer laid over the host; the layer's finishing signal leads to finishPopup,
 * which puts the real dialog in place. While the layer exists, eventFilter refits the dialog when
 * the host is resized. Host, dialog and layer are held by guarded pointers, since each can be
 * destroyed from elsewhere.
 */
#include "animationdialogpopup.h"

#include "animationdialogpopuplayer.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

// The dialog waits out of sight while the layer moves its picture.
constexpr int kOutOfSight = 10000;

} // namespace

AnimationDialogPopup::AnimationDialogPopup(QObject *parent)
    : QObject(parent)
{
}

AnimationDialogPopup::~AnimationDialogPopup()
{
    if (m_host) {
        m_host->removeEventFilter(this);
        DialogLayerEvent gone(false);
        QCoreApplication::sendEvent(m_host, &gone);
    }
    if (m_layer) {
        // Its finishing signal must not reach this half-destroyed object.
        disconnect(m_layer, nullptr, this, nullptr);
        m_layer->close();
    }
}

void AnimationDialogPopup::startPopup(QWidget *host, QWidget *dialog, DialogPopupType type)
{
    if (m_dialog || !host || !dialog)
        return;
    m_host = host;
    m_dialog = dialog;
    m_type = type;
    host->installEventFilter(this);

    // The order matters: the host is grabbed before it is told that it is covered, the dialog only
    // after it has been shown, sized and sent the prepare event, so that its picture reflects all
    // three.
    QPixmap hostSnapshot = host->grab();
    hostSnapshot.setDevicePixelRatio(host->devicePixelRatioF());
    dialog->show();
    if (type == DialogPopupRiseFromBottom)
        dialog->setGeometry(kOutOfSight, host->height(), dialog->width(), dialog->height());
    else
        dialog->setGeometry(kOutOfSight, 0, host->width(), host->height());
    DialogPrepareContentEvent prepare;
    QCoreApplication::sendEvent(dialog, &prepare);
    QPixmap dialogSnapshot = dialog->grab();
    dialogSnapshot.setDevicePixelRatio(dialog->devicePixelRatioF());
    DialogLayerEvent covered(true);
    QCoreApplication::sendEvent(host, &covered);

    auto *layer = new AnimationDialogPopupLayer(host);
    // startLayerAnimation reads the layer's width for its starting point, so the geometry comes
    // first.
    layer->setGeometry(0, 0, host->width(), host->height());
    layer->show();
    layer->startLayerAnimation(hostSnapshot, dialogSnapshot, type);
    layer->setAttribute(Qt::WA_DeleteOnClose);
    m_layer = layer;
    connect(layer, &AnimationDialogPopupLayer::layerAnimationStarted, this,
            &AnimationDialogPopup::dialogPopupStarted);
    connect(layer, &AnimationDialogPopupLayer::layerAnimationFinished, this,
            &AnimationDialogPopup::finishPopup);
}

void AnimationDialogPopup::finishPopup()
{
    if (m_host && m_layer && m_dialog) {
        // After a rise the lowered layer stays as the dimmed backdrop of the centred dialog; after
        // a slide the dialog fills the host and the layer is hidden.
        if (m_type == DialogPopupRiseFromBottom) {
            m_layer->lower();
            centreDialog();
        } else {
            m_layer->hide();
            m_dialog->setGeometry(0, 0, m_host->width(), m_host->height());
        }
        m_dialog->raise();
    }
    emit dialogPopupFinished();
}

// Both callers have checked host and dialog. A dialog 300 wide in a host of 800 starts at 250; one
// of 400 in a host of 300 starts at -50 and overhangs evenly.
void AnimationDialogPopup::centreDialog()
{
    m_dialog->setGeometry((m_host->width() - m_dialog->width()) / 2,
                          (m_host->height() - m_dialog->height()) / 2, m_dialog->width(),
                          m_dialog->height());
}

bool AnimationDialogPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize && m_dialog && m_layer) {
        if (m_type != DialogPopupSlideFromRight) {
            m_layer->setGeometry(0, 0, m_host->width(), m_host->height());
            centreDialog();
        } else {
            m_dialog->setGeometry(0, 0, m_host->width(), m_host->height());
        }
    }
    return false;
}
