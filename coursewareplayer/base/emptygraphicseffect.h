#pragma once

#include <QGraphicsEffect>

namespace kivqbase {

// Draws its source unchanged through a pixmap, antialiased: an item drawn through it is
// cached and composed like one with a real effect.
class EmptyGraphicsEffect : public QGraphicsEffect
{
    Q_OBJECT
    Q_DISABLE_COPY(EmptyGraphicsEffect)

public:
    explicit EmptyGraphicsEffect(QObject *parent = nullptr);

protected:
    void draw(QPainter *painter) override;
};

} // namespace kivqbase
