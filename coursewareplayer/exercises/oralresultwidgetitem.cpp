/*
 * Lays out a name, a bar and a number in one row and keeps the bar in step with the value. A new
 * value and a change of the row's size both end in fitBar(), since the bar's pixel width depends
 * on the value and on the width of its frame.
 */
#include "oralresultwidgetitem.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace kivqplayer {

namespace {

constexpr int kNarrowestBar = 10;

} // namespace

OralResultWidgetItem::OralResultWidgetItem(const QString &name, int value, QWidget *parent)
    : QFrame(parent)
    , m_value(value)
    , m_sliderWidget(new QFrame(this))
    , m_slider(new QLabel(m_sliderWidget))
    , m_valueLabel(new QLabel(this))
{
    auto *text = new QLabel(name, this);
    text->setObjectName(QStringLiteral("text"));
    m_sliderWidget->setObjectName(QStringLiteral("slider_widget"));
    m_slider->setObjectName(QStringLiteral("slider"));
    m_valueLabel->setObjectName(QStringLiteral("value"));
    m_valueLabel->setAlignment(Qt::AlignCenter);

    auto *bar = new QHBoxLayout(m_sliderWidget);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    bar->addWidget(m_slider);
    bar->addStretch();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(text);
    row->addSpacing(6);
    row->addWidget(m_sliderWidget);
    row->addSpacing(9);
    row->addStretch();
    row->addWidget(m_valueLabel);
    updateValue(value);
}

void OralResultWidgetItem::updateValue(int value)
{
    m_value = value;
    m_valueLabel->setText(QString::number(value));
    fitBar();
}

void OralResultWidgetItem::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitBar();
}

void OralResultWidgetItem::fitBar()
{
    // Multiplies before dividing, as value / 100 alone would be 0 below 100. A 200 px frame gives
    // 150 for 75; a value of 3 gives 6, raised to 10.
    m_slider->setFixedWidth(std::max(kNarrowestBar, m_sliderWidget->width() * m_value / 100));
}

} // namespace kivqplayer
