#pragma once

#include <QString>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace qcorvane {

// A downloaded tree row's parts: a title frame over the panel "item_panel" of its child rows,
// and the checked "download_expand" button, not yet placed, that folds the panel away.
struct FoldableRow
{
    QFrame *titleFrame;
    QHBoxLayout *title;
    QPushButton *expand;
    QFrame *panel;
    QVBoxLayout *panelLayout;
};

FoldableRow buildFoldableRow(QFrame *row, const QString &titleFrameName);

} // namespace qcorvane
