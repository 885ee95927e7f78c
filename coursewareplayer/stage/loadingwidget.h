#pragma once

#include <QFrame>
#include <QSize>
#include <QString>

class QLabel;
class QTimer;

namespace kivqplayer {

// The loading mask: a frame-by-frame animation of numbered pictures, centred in whatever
// rectangle the widget is given. The animation runs only while started and shown, and goes on
// where it stopped. GUI thread only.
class LoadingWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(LoadingWidget)

public:
    // "%1" in the pattern stands for the frame number, 0 to lastFrame; each picture is shown
    // at frameSize.
    LoadingWidget(const QString &pattern, const QSize &frameSize, int lastFrame,
                  QWidget *parent = nullptr);

    void start();
    // The picture shown last stays.
    void stop();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showNextFrame();

    QString m_pattern;
    int m_lastFrame;
    int m_frame = 0;
    bool m_started = false;
    QLabel *m_picture;
    QTimer *m_timer;
};

} // namespace kivqplayer
