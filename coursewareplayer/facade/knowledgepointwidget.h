#pragma once

#include "floatwidget.h"
#include "knowledgepointdata.h"

class QListWidget;
class QListWidgetItem;

namespace kivqplayer {

class KnowledgePointItemWidget;

// The knowledge-point panel: the courseware's named positions with their times, open or
// locked. Choosing a row (a locked one too) or an open row's play button asks for a jump
// and hides the panel at once; a left press beside the card slides the panel out to the
// left. The player view fills, places and slides it in. GUI thread only.
class KnowledgePointWidget : public FloatWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(KnowledgePointWidget)

public:
    // The part of the panel left in the view when it has slid out.
    static constexpr int kSlideOffset = 255;
    static constexpr int kSlideMs = 200;

    explicit KnowledgePointWidget(QWidget *parent = nullptr);

    void addItem(const KnowledgePointData &data, bool open);
    // Restyles every row at exactly that position.
    void updateItem(qint64 position, bool open);
    // The row addItem adds: named, filled, styled, its jumps connected.
    KnowledgePointItemWidget *createItemWidget(const KnowledgePointData &data, bool open);
    // Null for a row without one.
    KnowledgePointItemWidget *getItemWidget(QListWidgetItem *item) const;

signals:
    void gotoKnowledgePointPos(qint64 pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void jump(qint64 position);

    QFrame *m_card;
    QListWidget *m_list;
};

} // namespace kivqplayer
