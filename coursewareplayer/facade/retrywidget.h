#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

namespace kivqplayer {

// The failure widget: a message with a refresh button, both centred. A click closes the
// widget first (an owner that set delete-on-close loses it then) and then asks for a retry.
// GUI thread only.
class RetryWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(RetryWidget)

public:
    explicit RetryWidget(const QString &message, QWidget *parent = nullptr);

    // An empty message leaves the button alone.
    void setMessage(const QString &message);

signals:
    void retryRequested();

private:
    QLabel *m_label;
    QPushButton *m_button;
};

} // namespace kivqplayer
