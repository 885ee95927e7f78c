#pragma once

#include <QFrame>

namespace qcorvane {

// An overlay frame that deletes itself msecs after it was made, shown or not. Subclasses give
// it its content; whoever makes it places, shows and raises it, and may install it as an event
// filter on a widget to keep it centred there.
class Toast : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(Toast)

public:
    explicit Toast(int msecs, QWidget *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace qcorvane
