#pragma once

#include <QPushButton>

namespace qcorvane {

// A flat tool-bar button of the download lists that shows an icon frame and a label through a
// layout of its own: its size hints hold what that layout needs, so the label is never cut.
class ToolBarButton : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY(ToolBarButton)

public:
    explicit ToolBarButton(QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace qcorvane
