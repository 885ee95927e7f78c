#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace kivqbase {

// A prompt floating over its parent: a centred, word-wrapped message and two flat buttons,
// the second being the default (Return or Enter). Either button reports through clicked()
// and then closes the box; its owner places, shows and raises it. Object names:
// "float_message_box", "message", "first_btn", "second_btn".
class FloatMessageBox : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(FloatMessageBox)

public:
    explicit FloatMessageBox(QWidget *parent = nullptr);

    void setText(const QString &text);
    void setButtonTexts(const QString &first, const QString &second);

signals:
    // True for the first button, false for the second.
    void clicked(bool first);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void answer(bool first);

    QLabel *m_text;
    QPushButton *m_first;
    QPushButton *m_second;
};

} // namespace kivqbase
