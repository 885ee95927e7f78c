#pragma once

#include "runtime/oralresult.h"

#include "base/request.h"
#include "base/response.h"

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace kiv {
class EngineMediaPlayer;
}

namespace kivqplayer {

class Element;
class OralResultWidgetItem;
class RequestTransport;

// The speaking result over the player's client area: the score, three bars, the evaluated
// text, the learner's recording, a reference pronunciation (the element's own, else one the
// service reads out, fetched once), read again and close. Each click it reports (type 5000).
// Looks come from the style sheet by object name. GUI thread.
class OralResultWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(OralResultWidget)
    Q_PROPERTY(bool show READ showRef)

public:
    OralResultWidget(const OralResult &result, bool autoShown, Element *element,
                     RequestTransport *transport, QWidget *parent = nullptr);

    bool showRef() const;
    // The pronunciation the service gave; empty until then.
    QString fetchedPronunciation() const { return m_pronunciationUrl; }

signals:
    void retryRequested();
    void closeRequested(bool show_effect);
    void reportRequested(int event_type, const QString &event_id, const QString &event_json);

public slots:
    void onRequestPronunciation(const kivqbase::Request &req, const kivqbase::Response &res);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void onPlayClicked(bool checked);
    void onPronunciationClicked(bool checked);
    void onRetry();
    void playRecord();
    void stopRecord();
    void playPronunciation();
    void playPronunciationAddress(const QString &address);
    void stopPronunciation();
    void setVoiceIcon();
    kiv::EngineMediaPlayer *makePlayer(void (OralResultWidget::*onStop)());
    void report(const QString &key);

    OralResult m_result;
    bool m_autoShown;
    Element *m_element;
    RequestTransport *m_transport;
    kiv::EngineMediaPlayer *m_recordPlayer = nullptr;
    kiv::EngineMediaPlayer *m_pronunciationPlayer = nullptr;
    QString m_pronunciationUrl;
    bool m_waiting = false;
    bool m_stopping = false;
    int m_voiceCounter = 2;
    int m_voiceTimerId = 0;

    QFrame *m_background;
    QPushButton *m_close;
    QPushButton *m_pronunciation = nullptr;
    QPushButton *m_play;
    QPushButton *m_retry;
    QLabel *m_score;
    OralResultWidgetItem *m_accuracy;
    OralResultWidgetItem *m_fluency;
    OralResultWidgetItem *m_integrity;
    QFrame *m_contentFrame;
    QTextBrowser *m_content;
};

} // namespace kivqplayer
