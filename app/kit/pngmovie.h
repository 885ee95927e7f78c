#pragma once

#include <QVector>
#include <QWidget>

class PngAnimation;

// Plays a sequence of PNG frames with its own timer, which runs only while the movie is
// visible and not stopped. Stopped, or without frames, it paints its style-sheet background.
class PngMovie : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(PngMovie)

public:
    explicit PngMovie(QWidget *parent = nullptr);
    ~PngMovie() override;

    void setFrames(const QVector<QString> &frames);
    PngAnimation *animation() const { return m_animation; }
    int getSpeed() const { return m_speed; }
    void setSpeed(int ms);
    bool isLoop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }
    bool isStopped() const { return m_stopped; }
    void start();
    void stop();
    int getCurrentFrame() const { return m_currentFrame; }
    void setCurrentFrame(int frame) { m_currentFrame = frame; }
    bool isTimerRunning() const { return m_timerId != -1; }

    void startAnimationTimer();
    void stopAnimationTimer();
    void onAnimationTimerProc();

signals:
    void onAnimationPlayEnd();

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_speed = 100;
    bool m_loop = true;
    bool m_stopped = true;
    int m_currentFrame = -1;
    int m_timerId = -1;
    PngAnimation *m_animation = nullptr;
};

// The eight-frame loading indicator; it starts itself.
class DataLoadingSmall : public PngMovie
{
public:
    explicit DataLoadingSmall(QWidget *parent = nullptr);
};
