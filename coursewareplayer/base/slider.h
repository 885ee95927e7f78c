#pragma once

#include <QSlider>

namespace kivqbase {

// A slider that jumps to where its groove is clicked, and can be dragged on from there.
class Slider : public QSlider
{
    Q_OBJECT
    Q_DISABLE_COPY(Slider)

public:
    explicit Slider(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace kivqbase
