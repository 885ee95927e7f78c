#pragma once

#include "runtime/oralresult.h"

#include "stage/elementitem.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QGraphicsPixmapItem;

namespace kivqbase {
class EvaluateSpeechTask;
}

namespace kivqplayer {

class OralControlElement;
class OralRecordTipsItem;
class OralResultWidget;
class Recorder;
class StageHost;

// The speaking button of an "oralControl" element: records the learner reading the reference
// text (up to the time limit), converts the WAV to MP3 on a worker thread, has it scored by
// the speech evaluation, stores the result in the element, draws the score and opens the
// result panel. Stage events 27 (a recording starts) and 28 (a new result accepted) go to the
// trigger engine. GUI thread only.
class OralElementItem : public QObject, public ElementItem
{
    Q_OBJECT
    Q_DISABLE_COPY(OralElementItem)

public:
    static constexpr const char *kType = "oralControl";
    enum Mode {
        Disabled = 0,
        Ready = 1,
        Recording = 2,
        Evaluating = 3,
        ScoreAnimation = 4,
        Scored = 5
    };
    using RecorderMaker = std::function<Recorder *(QObject *parent)>;

    OralElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);
    ~OralElementItem() override;

    void setControlMode(int mode);
    int controlMode() const { return m_mode; }
    void stop() override;
    void onElementChanged(int code) override;
    void onUpdateFromElement() override;
    void connectToLayerItem(LayerItem &layerItem) override;

    bool beginRecord();
    void uploadRecordFile();
    void showResultWidget(const OralResult &result, bool autoShown);
    void closeResultWidget();
    void onCloseRequested(bool showEffect);
    void onRetryRequested();
    void onStopped();
    void onUploadTaskFinished();
    void onFailed(int code, const QString &message);
    bool initAudioRecorder();
    void showToastMessage(const QString &text);

    // 0 when the MP3 is written, else a negative code (see convertWavToMp3).
    static int convertWavToMp3File(const QString &wavPath, const QString &mp3Path);
    // What makes the recorders from now on; an empty maker restores the audio input's.
    static void setRecorderMaker(RecorderMaker maker);
    // The recording limit, "limits/oralRecordMs" of the deployment settings (60000 ms).
    static int recordLimitMs();

    QString wavPath() const { return m_basePath + QStringLiteral(".wav"); }
    QString mp3Path() const { return m_basePath + QStringLiteral(".mp3"); }
    OralResultWidget *resultWidget() const;
    OralRecordTipsItem *recordTips() const { return m_tips; }
    bool isConverting() const { return m_converting; }

signals:
    void clicked(kivqplayer::Element *e);
    void reportRequested(int event_type, const QString &event_id, const QString &event_json);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    OralControlElement *oralElement() const;
    QString referenceText() const;
    bool hasScore() const;
    int restingMode() const;
    StageHost *host() const;
    void releaseRecorder();
    void onRecorderError();
    void onConverted();
    void discardConversion();
    void startBusy();
    void stopBusy();
    void startScoreAnimation();
    void showOverlay(const QString &picture, int angle);
    QPixmap scaledPicture(const QString &path) const;
    QPixmap scoreDisc() const;

    int m_mode = Ready;
    bool m_hover = false;
    QGraphicsPixmapItem *m_icon;
    QGraphicsPixmapItem *m_overlay;
    QString m_overlayPicture;
    QSize m_overlaySize;
    OralRecordTipsItem *m_tips;
    Recorder *m_recorder = nullptr;
    QString m_basePath;
    QPointer<kivqbase::EvaluateSpeechTask> m_task;
    QPointer<OralResultWidget> m_resultWidget;
    QPointer<QWidget> m_filteredTop;
    QFutureWatcher<int> m_conversion;
    std::shared_ptr<std::atomic_bool> m_cancelConversion;
    bool m_converting = false;
    int m_busyTimerId = 0;
    int m_busyAngle = 0;
    int m_scoreTimerId = 0;
    int m_scoreAngle = 0;
    bool m_freshResult = false;
};

} // namespace kivqplayer
