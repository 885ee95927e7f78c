/*
 * Shows one knowledge point as a row and reports its position when the play button is clicked. A
 * row starts locked; the owner sets the data, calls updateKnowledgePointInfo() to fill the labels,
 * and then updateStyle() to open or lock it. Setting the data alone changes no label.
 */
#include "knowledgepointitemwidget.h"

#include "parser/utility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

namespace kivqplayer {

namespace {

constexpr int kNameWidth = 220;
const char kCanClick[] = "canClick";

} // namespace

KnowledgePointItemWidget::KnowledgePointItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_time(new QLabel(this))
    , m_name(new QLabel(this))
    , m_play(new QPushButton(this))
{
    m_time->setObjectName(QStringLiteral("time_pos"));
    m_name->setObjectName(QStringLiteral("knowledgt_point"));
    m_play->setObjectName(QStringLiteral("play_button"));
    m_play->setFlat(true);
    m_play->setEnabled(false);
    for (QWidget *child : { static_cast<QWidget *>(m_time), static_cast<QWidget *>(m_name),
                            static_cast<QWidget *>(m_play) }) {
        // Set from the start, so that style rules on the property find a value before the first
        // updateStyle().
        child->setProperty(kCanClick, false);
    }
    // The position is read at the click, so it follows a later setData().
    connect(m_play, &QPushButton::clicked, this,
            [this] { emit gotoKnowledgePointPos(m_data.position); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 0, 35, 0);
    layout->setSpacing(0);
    layout->addWidget(m_time);
    layout->addSpacing(12);
    layout->addWidget(m_name);
    layout->addSpacing(12);
    layout->addWidget(m_play);
}

void KnowledgePointItemWidget::updateKnowledgePointInfo()
{
    const QString time = QString::fromStdString(kivparser::Utility::MsecsToString(m_data.position));
    // Everything from the first dot on is dropped: "01:05.250" would show as "01:05".
    m_time->setText(time.section(QLatin1Char('.'), 0, 0));
    // Measured with the label's font at this moment; after a font change the name has to be elided
    // again.
    m_name->setText(m_name->fontMetrics().elidedText(m_data.name, Qt::ElideRight, kNameWidth));
}

void KnowledgePointItemWidget::updateStyle(bool open)
{
    // The style is applied again so that rules on the property take effect now.
    for (QWidget *child : { static_cast<QWidget *>(m_time), static_cast<QWidget *>(m_name),
                            static_cast<QWidget *>(m_play) }) {
        child->style()->unpolish(child);
        child->setProperty(kCanClick, open);
        child->style()->polish(child);
    }
    // The property affects only the look; this is what lets the button be clicked or not.
    m_play->setEnabled(open);
    m_play->setCursor(open ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(open ? QString() : tr("you should to finish exercises first."));
}

} // namespace kivqplayer
