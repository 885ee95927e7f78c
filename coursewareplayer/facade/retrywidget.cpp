/*
 * Shows a message above a refresh button and reports a click as retryRequested. The constructor
 * fills the label through setMessage, which can be called again later to change or hide the text.
 */
#include "retrywidget.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivqplayer {

RetryWidget::RetryWidget(const QString &message, QWidget *parent)
    : QFrame(parent)
    , m_label(new QLabel(this))
    , m_button(new QPushButton(this))
{
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    setMessage(message);
    m_label->adjustSize();

    m_button->setObjectName(QStringLiteral("retry_btn"));
    m_button->setIcon(QIcon(QStringLiteral(":/kivqplayer/style/images/player/group-2x.png")));
    m_button->setText(tr(" Refresh"));
    m_button->setIconSize(QSize(20, 20));
    m_button->setFlat(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The equal stretches above and below keep the label and button vertically centred, also when
    // the label is hidden and takes no room.
    layout->addStretch();
    layout->addWidget(m_label, 0, Qt::AlignCenter);
    layout->addWidget(m_button, 0, Qt::AlignCenter);
    layout->addStretch();

    // Slots run in the order of connection, so this line has to stay ahead of the next for the
    // widget to close before the retry is asked for.
    connect(m_button, &QPushButton::clicked, this, &QWidget::close);
    connect(m_button, &QPushButton::clicked, this, &RetryWidget::retryRequested);
}

void RetryWidget::setMessage(const QString &message)
{
    m_label->setText(message);
    m_label->setHidden(message.isEmpty());
}

} // namespace kivqplayer
