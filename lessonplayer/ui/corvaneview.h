#pragma once

#include "lessoninfo.h"
#include "lessonlist.h"

#include <QFrame>
#include <QPixmap>
#include <QSize>
#include <QString>

class QLabel;
class QPushButton;
class QTabWidget;

namespace qcorvane {

class ImageWidget;
class KeepTokenLive;
class LessonDownloadList;
class LessonListWidget;
class LessonPlayer;
class LessonUrlResolver;
class LoadingWidget;
class ModuleWidget;
class NoteWidget;
class QuestionWidget;
class RequestTransport;
class UserSettings;
struct Request;
struct Response;

// The lesson screen: the class's navigation list above the courseware player, a right bar
// with the note and question panels behind a strip of buttons on the player's right edge, and
// overlays for status text, loading, picture preview and the eye-guard tint. It resolves a
// lesson link, fetches the lesson's information and opens it in its lesson player; a
// downloaded lesson opens offline from its record. Every open first closes what was open and
// drops the answers still on their way for it. The user settings, the service client and the
// download list are borrowed and must outlive the view. GUI thread.
class CorvaneView : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(CorvaneView)

public:
    CorvaneView(UserSettings *settings, RequestTransport *transport, LessonDownloadList *downloads,
                QWidget *parent = nullptr);
    ~CorvaneView() override;

    void openLesson(const QString &url);
    void openLesson(int classId, int lessonId);
    void openLesson(const LessonInfo &info);
    void openOfflineLesson(const LessonInfo &info);
    void closeLesson();

    void play();
    void pause();
    void stop();
    bool isPlaying() const;
    void setFullScreen(bool fullScreen);
    bool submitStudyProgress();
    bool submitStudyResult();

    void setLoadingVisible(bool visible);
    void setStatusText(const QString &text);
    void previewImage(const QPixmap &pixmap);
    void previewImage(const QString &url, const QSize &size);

    void setQuestionAvailable(bool available);
    void updateToolArea(bool show);
    void updateToolExpandButtonsStatus(bool expanded);

    void onDownloadRequested();
    void showEvaluationDialog();
    LessonDisplayInfo lessonDisplayInfo(const LessonInfo &info) const;

    LessonPlayer *lessonPlayer() const { return m_lessonPlayer; }

signals:
    void fullScreenChanged(bool fullScreen);
    void hideEvaluatePage();
    void viewDownloadsRequested();
    void studyProgressSubmitted(int code);
    void studyResultSubmitted(int code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupUi();
    void connectParts();
    void onLessonUrlResolved(int error, const QString &message);
    void onGetLessonInfoFinished(const Request &request, const Response &response);
    void onOpenLessonFinished(int code, const QString &message);
    void openPanel(ModuleWidget *panel);
    void updateTabIcons(int index);
    void forwardMouseEvent(QMouseEvent *event);
    // The player stays as wide as its control bar needs for all its buttons.
    void keepControlBarRoom();
    void cancelLessonInfo();
    // closeLesson, but the sign-in of the last link stays alive.
    void closeOpenLesson();

    UserSettings *m_settings;
    LessonUrlResolver *m_resolver;
    KeepTokenLive *m_keepTokenLive;
    RequestTransport *m_transport;
    LessonDownloadList *m_downloads;
    LessonList m_lessons;
    LessonListWidget *m_lessonList = nullptr;
    LessonPlayer *m_lessonPlayer = nullptr;
    // The player's control bar, found by its object name; none without a player.
    QWidget *m_controlBar = nullptr;
    NoteWidget *m_notePanel = nullptr;
    QuestionWidget *m_questionPanel = nullptr;
    QFrame *m_toolStrip = nullptr;
    QPushButton *m_expandButton = nullptr;
    QTabWidget *m_rightBar = nullptr;
    QPushButton *m_noteButton = nullptr;
    QPushButton *m_questionButton = nullptr;
    QWidget *m_eyeGuardMask = nullptr;
    ImageWidget *m_preview = nullptr;
    QLabel *m_status = nullptr;
    LoadingWidget *m_loading = nullptr;
    bool m_questionAvailable = true;
    // The lesson-information request in flight; -1 when none.
    int m_lessonInfoSeq = -1;
};

} // namespace qcorvane
