#pragma once

#include "knowledgepointdata.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace kivqplayer {

// One row of the knowledge-point panel: the point's time, its name and a play button. The
// three children carry the property "canClick" (open or locked) for the style sheet.
class KnowledgePointItemWidget : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(KnowledgePointItemWidget)

public:
    explicit KnowledgePointItemWidget(QWidget *parent = nullptr);

    void setData(const KnowledgePointData &data) { m_data = data; }
    const KnowledgePointData &data() const { return m_data; }
    // Minutes and seconds, and the name elided to 220 pixels.
    void updateKnowledgePointInfo();
    // Open rows can be played; locked ones say why not in their tool tip.
    void updateStyle(bool open);

signals:
    void gotoKnowledgePointPos(qint64 pos);

private:
    KnowledgePointData m_data;
    QLabel *m_time;
    QLabel *m_name;
    QPushButton *m_play;
};

} // namespace kivqplayer
