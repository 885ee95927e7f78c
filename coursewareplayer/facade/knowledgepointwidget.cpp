/*
 * Lists the knowledge points on a card at the left of a wider panel and asks for a jump to the
 * chosen one. addItem() builds a row widget and places it in the list; a click on the row and a
 * click on its play button both lead to jump(), which reports the position and hides the panel. A
 * left click beside the card slides the panel away without a jump.
 */
#include "knowledgepointwidget.h"

#include "knowledgepointitemwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace kivqplayer {

KnowledgePointWidget::KnowledgePointWidget(QWidget *parent)
    : FloatWidget(parent)
    , m_card(new QFrame(this))
    , m_list(new QListWidget)
{
    m_card->setObjectName(QStringLiteral("valid_area"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);
    // The stretch keeps the card at the left and leaves the free strip that mousePressEvent()
    // tests for.
    outer->addStretch();

    auto *titlePanel = new QWidget;
    titlePanel->setObjectName(QStringLiteral("title_panel"));
    auto *title = new QLabel(tr("Knowledge points of the lesson"));
    title->setObjectName(QStringLiteral("title_label"));
    auto *titleRow = new QHBoxLayout(titlePanel);
    titleRow->setContentsMargins(21, 24, 319, 24);
    titleRow->setSpacing(0);
    titleRow->addWidget(title);

    auto *listPanel = new QWidget;
    listPanel->setObjectName(QStringLiteral("knowledge_point_panel"));
    auto *listColumn = new QVBoxLayout(listPanel);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list was made without a parent; adding it to the layout puts it under the list panel,
    // which then owns it.
    listColumn->addWidget(m_list);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (KnowledgePointItemWidget *row = getItemWidget(item))
            jump(row->data().position);
    });

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titlePanel);
    column->addWidget(listPanel);
}

void KnowledgePointWidget::addItem(const KnowledgePointData &data, bool open)
{
    KnowledgePointItemWidget *row = createItemWidget(data, open);
    auto *item = new QListWidgetItem(m_list);
    // The list sizes its rows by the item, not by the widget laid over it, so the hint has to be
    // copied.
    item->setSizeHint(row->sizeHint());
    // From here on the list owns the row widget.
    m_list->setItemWidget(item, row);
}

KnowledgePointItemWidget *KnowledgePointWidget::createItemWidget(const KnowledgePointData &data,
                                                                 bool open)
{
    // Created without a parent, so the caller has to hand it to the list, as addItem() does.
    auto *row = new KnowledgePointItemWidget;
    row->setObjectName(QStringLiteral("knowledge_point_item"));
    row->setData(data);
    row->updateKnowledgePointInfo();
    row->updateStyle(open);
    connect(row, &KnowledgePointItemWidget::gotoKnowledgePointPos, this,
            &KnowledgePointWidget::jump);
    return row;
}

void KnowledgePointWidget::updateItem(qint64 position, bool open)
{
    for (int i = 0; i < m_list->count(); ++i) {
        KnowledgePointItemWidget *row = getItemWidget(m_list->item(i));
        // The search goes on after a match, so points that share a position are all updated.
        if (row && row->data().position == position)
            row->updateStyle(open);
    }
}

KnowledgePointItemWidget *KnowledgePointWidget::getItemWidget(QListWidgetItem *item) const
{
    // Gives null when the item has no widget or one of another class; callers test for it.
    return qobject_cast<KnowledgePointItemWidget *>(m_list->itemWidget(item));
}

void KnowledgePointWidget::jump(qint64 position)
{
    // The signal goes out first, so directly connected slots run while the panel is still visible.
    emit gotoKnowledgePointPos(position);
    hide();
}

void KnowledgePointWidget::mousePressEvent(QMouseEvent *event)
{
    // The strip right of the card: with a panel 1000 wide and a card of 400, it covers x from 400
    // to 999.
    const QRect beside(m_card->width(), 0, width() - m_card->width(), height());
    if (event->button() == Qt::LeftButton && isVisible() && beside.contains(event->pos())) {
        auto *slide = new QPropertyAnimation(this, "pos", this);
        slide->setDuration(kSlideMs);
        slide->setStartValue(pos());
        // The panel moves left by its width less kSlideOffset, measured from the parent's left
        // edge, and ends at y 0.
        slide->setEndValue(QPoint(kSlideOffset - width(), 0));
        // Hidden only once the slide is over, or the movement would not be seen.
        connect(slide, &QPropertyAnimation::finished, this, &QWidget::hide);
        // The animation deletes itself when it stops, so repeated clicks do not pile up finished
        // ones under the panel.
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
    FloatWidget::mousePressEvent(event);
}

} // namespace kivqplayer
