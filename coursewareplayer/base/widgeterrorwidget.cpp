/*
 * Lays out an error panel as one centred column of picture, text and button row, and passes the
 * button clicks on as signals, leaving it to the receiver to skip or reload.
 */
#include "widgeterrorwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivqbase {

WidgetErrorWidget::WidgetErrorWidget(QWidget *parent)
    : QFrame(parent)
    , m_picture(new QLabel(this))
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("widget_error"));
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);

    auto *skip = new QPushButton(tr("Skip"), this);
    skip->setObjectName(QStringLiteral("skip_btn"));
    auto *reload = new QPushButton(tr("Reload"), this);
    reload->setObjectName(QStringLiteral("reload_btn"));
    // Each click is joined straight to a signal of the panel; the panel neither hides nor changes
    // itself.
    connect(skip, &QPushButton::clicked, this, &WidgetErrorWidget::skipRequested);
    connect(reload, &QPushButton::clicked, this, &WidgetErrorWidget::reloadRequested);

    auto *buttons = new QHBoxLayout;
    // The stretches at both ends keep the buttons together in the middle; those of the outer
    // layout do the same vertically.
    buttons->addStretch();
    buttons->addWidget(skip);
    buttons->addWidget(reload);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_picture);
    layout->addWidget(m_text);
    // Adding the row hands its ownership to the outer layout, which belongs to the panel.
    layout->addLayout(buttons);
    layout->addStretch();
}

void WidgetErrorWidget::setPixmap(const QString &path)
{
    m_picture->setPixmap(QPixmap(path));
}

void WidgetErrorWidget::setText(const QString &text)
{
    m_text->setText(text);
}

} // namespace kivqbase
