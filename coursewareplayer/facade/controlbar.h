#pragma once

#include <QFrame>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace kivqplayer {

// The strip of transport and tool buttons along the bottom of the player view. It builds and
// lays out its buttons, keeps its labels and the full-screen button consistent and raises
// fullscreenRequested; the player view connects the buttons, enables and shows them, and
// places the bar. Object names are the style sheet's selectors. GUI thread only.
class ControlBar : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(ControlBar)

public:
    explicit ControlBar(QWidget *parent = nullptr);

    // "hh:mm:ss" of a millisecond value; the hours are not wrapped.
    static QString clockString(qint64 ms);

    // The position is never shown beyond the duration.
    void setTime(qint64 positionMs, qint64 durationMs);
    // For coursewares without a timeline: the page counted from 0, and the page count.
    void setCurrentPage(int index, int count);
    // Checks the play button without a click.
    void setPlaying(bool playing);
    void setFullscreen(bool fullScreen);

    QPushButton *prevPageButton() const { return m_prevPage; }
    QPushButton *nextPageButton() const { return m_nextPage; }
    QPushButton *playButton() const { return m_play; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *forwardButton() const { return m_forward; }
    QPushButton *knowledgePointButton() const { return m_knowledgePoint; }
    QPushButton *evaluateButton() const { return m_evaluate; }
    QPushButton *floatingButton() const { return m_floating; }
    QPushButton *downloadButton() const { return m_download; }
    QPushButton *settingButton() const { return m_setting; }
    QPushButton *fullscreenButton() const { return m_fullscreen; }
    QLabel *positionLabel() const { return m_position; }
    QLabel *totalLabel() const { return m_total; }
    QHBoxLayout *barLayout() const { return m_barLayout; }

signals:
    // The full-screen button's checked state changed, by a click, by Escape or by
    // setFullscreen().
    void fullscreenRequested(bool full_screen);

private:
    QPushButton *addButton(const QString &name, QWidget *parent);
    void onFullscreenToggled(bool checked);
    void setSpacing(bool fullScreen);

    QPushButton *m_prevPage;
    QPushButton *m_nextPage;
    QPushButton *m_play;
    QPushButton *m_back;
    QPushButton *m_forward;
    QPushButton *m_knowledgePoint;
    QPushButton *m_evaluate;
    QPushButton *m_floating;
    QPushButton *m_download;
    QPushButton *m_setting;
    QPushButton *m_fullscreen;
    QLabel *m_position;
    QLabel *m_separator;
    QLabel *m_total;
    QHBoxLayout *m_barLayout;
    QHBoxLayout *m_leftLayout;
    QHBoxLayout *m_rightLayout;
};

} // namespace kivqplayer
