#pragma once

#include <QFrame>

class QLabel;

namespace kivqplayer {

// The recording's minutes and seconds with a dot blinking once a second; at the limit it says
// stopped(), on every tick until stopped itself. Object names "background", "icon", "text".
// GUI thread.
class OralRecordTimeWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(OralRecordTimeWidget)

public:
    explicit OralRecordTimeWidget(int limitMs, QWidget *parent = nullptr);

    void start();
    void stop();
    QString text() const;

signals:
    void stopped();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    int m_limitMs;
    qint64 m_startSecs = 0;
    int m_timerId = 0;
    QFrame *m_icon;
    QLabel *m_text;
};

} // namespace kivqplayer
