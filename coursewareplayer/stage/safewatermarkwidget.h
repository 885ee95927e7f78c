#pragma once

#include <QPropertyAnimation>
#include <QString>
#include <QWidget>

class QLabel;

namespace kivqplayer {

class ItemAnimation;

// The learner's name over the whole stage, in up to three styles: a name that breathes in and
// out at a random place, a faint diagonal twill of the name, and a marquee that crosses from
// right to left at a random height. Breathing and marquee alternate between a run and a pause
// for as long as the widget lives. Transparent for the mouse. GUI thread only.
class SafeWatermarkWidget : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(SafeWatermarkWidget)
    Q_PROPERTY(int marqueexPos READ marqueexPos WRITE setMarqueexPos NOTIFY marqueexPosChanged)

public:
    // Run and pause lengths; tests shorten them.
    struct Timings
    {
        int breathingRunMs = 16000;
        int breathingPauseMs = 60000;
        int marqueeRunMs = 40000;
        int marqueePauseMs = 30000;
    };
    // Marquee moves closer together than this are skipped while it runs, across the process.
    static constexpr int kMarqueeStepMs = 50;

    explicit SafeWatermarkWidget(QWidget *parent = nullptr);
    ~SafeWatermarkWidget() override;

    // Takes effect at the next initCopyrightWatermark.
    void setTimings(const Timings &timings) { m_timings = timings; }
    void initCopyrightWatermark(bool breathing, bool twill, bool marquee, const QString &text);
    // Starts every style that is on, in the order breathing, twill, marquee.
    void showSafeWatermark();
    QString getMaskName() const { return m_text; }

    int marqueexPos() const { return m_marqueexPos; }
    void setMarqueexPos(int x);

    // For the stage's tests and its own: the parts of the styles, null until first used.
    QLabel *breathingLabel() const { return m_breathingLabel; }
    ItemAnimation *breathingAnimation() const { return m_breathingAnimation; }
    QLabel *marqueeLabel() const { return m_marqueeLabel; }
    QPropertyAnimation &marqueeAnimation() { return m_marqueeAnimation; }
    const QPixmap *twillPixmap() const { return m_twillPixmap; }
    bool isBreathingPaused() const { return m_breathingTimerId != 0; }
    bool isMarqueePaused() const { return m_marqueeTimerId != 0; }

signals:
    void marqueexPosChanged();

public slots:
    void marqueeAnimateFinished();
    void breathingAnimateFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void fitToParent();
    void makeBreathingWatermark();
    void makeTwillWatermark();
    void makeMarkqueeWatermark();
    void startBreathingMark(const QString &text);
    void startMarquee(const QString &text);
    void dropTwill();

    bool m_breathing = false;
    bool m_twill = false;
    bool m_marquee = false;
    Timings m_timings;
    int m_marqueePauseMs = 0;
    int m_marqueeTimerId = 0;
    QPropertyAnimation m_marqueeAnimation;
    int m_marqueexPos = 0;
    QLabel *m_marqueeLabel = nullptr;
    QString m_text;
    QPixmap *m_twillPixmap = nullptr;
    int m_breathingPauseMs = 0;
    int m_breathingTimerId = 0;
    QLabel *m_breathingLabel = nullptr;
    ItemAnimation *m_breathingAnimation = nullptr;
};

} // namespace kivqplayer
