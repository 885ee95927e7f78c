/*
 * Stacks the parts of a frameless window and does the dragging that a system frame would have
 * done. The layout holds the title bar and the client inside the shadow margin; the shadow and the
 * mask stay out of it, so resizeEvent sizes them and puts one below and the other above the rest.
 * Press, move and release share m_dragging and m_lastCursor. Title and window state changes go on
 * to the title bar when there is one.
 */
#include "dialog.h"

#include "eyeguardmask.h"
#include "titlebar.h"
#include "windowtranslucency.h"

#include <QFrame>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace qcorvane {

Dialog::Dialog(QWidget *parent, Qt::WindowFlags flags, bool withTitleBar, int shadowMargin,
               int dragBandHeight)
    : QDialog(parent,
              flags | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                  | Qt::NoDropShadowWindowHint)
    , m_client(nullptr)
    , m_shadow(new QFrame(this))
    , m_shadowMargin(shadowMargin)
    , m_dragBandHeight(dragBandHeight)
{
    setTranslucentWhereShown(this);
    m_shadow->setObjectName(QStringLiteral("dialog_shadow"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(shadowMargin, shadowMargin, shadowMargin, shadowMargin);
    layout->setSpacing(0);
    if (withTitleBar) {
        const int buttons = flags.testFlag(Qt::MSWindowsFixedSizeDialogHint)
            ? TitleBar::Close
            : TitleBar::Minimize | TitleBar::Maximize | TitleBar::Close;
        m_titleBar = new TitleBar(this, buttons, shadowMargin, false, this);
        m_titleBar->setObjectName(QStringLiteral("dialog"));
        layout->addWidget(m_titleBar);
    }
    m_client = new QFrame(this);
    m_client->setObjectName(QStringLiteral("dialog_client"));
    m_client->setFrameShape(QFrame::NoFrame);
    // The stretch of 1 gives the client all the height the bar leaves.
    layout->addWidget(m_client, 1);

    // Taken once: the host sets the variable before any dialog exists.
    const QString maskStyle = eyeGuardMaskStyle();
    // Without a wanted mask m_mask stays null, which resizeEvent checks.
    if (eyeGuardMaskWanted(maskStyle)) {
        m_mask = new QFrame(this);
        m_mask->setObjectName(QStringLiteral("GLOABLE_MASK_STYLE"));
        m_mask->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_mask->setStyleSheet(maskStyle);
    }
}

void Dialog::onWindowStateChanged(Qt::WindowStates)
{
    if (m_titleBar)
        m_titleBar->onWindowStateChanged();
}

void Dialog::mousePressEvent(QMouseEvent *event)
{
    // For a width of 400, a margin of 10 and a band height of 30, this covers x 10 to 389 and y 10
    // to 39.
    const QRect band(m_shadowMargin, m_shadowMargin, width() - 2 * m_shadowMargin,
                     m_dragBandHeight);
    if (m_dragBandHeight <= 0 || event->button() != Qt::LeftButton
        || !band.contains(event->pos())) {
        QDialog::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_lastCursor = event->globalPos();
    event->accept();
}

void Dialog::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    // Moves by the cursor's step since the last event. Global positions are needed because local
    // ones shift with the window itself.
    move(pos() + event->globalPos() - m_lastCursor);
    m_lastCursor = event->globalPos();
    event->accept();
}

void Dialog::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button does not end a drag.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = false;
    event->accept();
}

void Dialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The shadow spans the margins too and must lie lowest, or it would cover the bar and the
    // client.
    m_shadow->resize(size());
    m_shadow->lower();
    if (m_mask) {
        m_mask->setGeometry(rect());
        // Raised on each resize, since children created after the mask would otherwise lie above
        // it.
        m_mask->raise();
    }
}

void Dialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (!m_titleBar)
        return;
    if (event->type() == QEvent::WindowTitleChange)
        m_titleBar->setText(windowTitle());
    else if (event->type() == QEvent::WindowStateChange)
        m_titleBar->onWindowStateChanged();
}

} // namespace qcorvane
