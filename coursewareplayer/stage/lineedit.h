#pragma once

#include <QLineEdit>

namespace kivqplayer {

// A single-line editor that reports focus and clicks.
class LineEdit : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(LineEdit)

public:
    explicit LineEdit(QWidget *parent = nullptr);

signals:
    void focusIn();
    void focusOut();
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace kivqplayer
