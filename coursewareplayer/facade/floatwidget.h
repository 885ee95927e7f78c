#pragma once

#include <QFrame>

namespace kivqplayer {

// The frame the panels floating over the player view derive from, so that style sheets can
// select them all by one type.
class FloatWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(FloatWidget)

public:
    explicit FloatWidget(QWidget *parent = nullptr);
};

} // namespace kivqplayer
