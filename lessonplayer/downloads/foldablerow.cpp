/*
 * Builds the bare skeleton of a foldable tree row and hands its pieces back; the caller fills the
 * title, places the button and connects its toggling to the panel.
 */
#include "foldablerow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qcorvane {

FoldableRow buildFoldableRow(QFrame *row, const QString &titleFrameName)
{
    FoldableRow parts;
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    parts.titleFrame = new QFrame(row);
    parts.titleFrame->setObjectName(titleFrameName);
    parts.title = new QHBoxLayout(parts.titleFrame);
    parts.expand = new QPushButton(parts.titleFrame);
    parts.expand->setObjectName(QStringLiteral("download_expand"));
    parts.expand->setFlat(true);
    parts.expand->setCheckable(true);
    // Checked before a caller can connect to toggled, so the unfolded starting state reaches no
    // listener as a change.
    parts.expand->setChecked(true);
    parts.panel = new QFrame(row);
    parts.panel->setObjectName(QStringLiteral("item_panel"));
    parts.panelLayout = new QVBoxLayout(parts.panel);
    parts.panelLayout->setContentsMargins(0, 0, 0, 0);
    parts.panelLayout->setSpacing(0);
    layout->addWidget(parts.titleFrame);
    layout->addWidget(parts.panel);
    return parts;
}

} // namespace qcorvane
