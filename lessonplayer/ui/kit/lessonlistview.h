#pragma once

#include <QFrame>

class QListWidget;
class QListWidgetItem;
class QTimer;

namespace qcorvane {

class LessonList;
class RequestTransport;
class UserSettings;
struct LessonDisplayInfo;
struct Request;
struct Response;

// The pop-up of the navigation list: asks the lesson service for the class's lessons, keeps
// them in sequence order in the lesson list and shows a row for each, a long list in steps
// so that the event loop keeps turning. Only the answer to the latest request counts.
class LessonListView : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(LessonListView)

public:
    // None of the three is owned; all must outlive the view.
    LessonListView(UserSettings *userSettings, RequestTransport *transport, LessonList *lessons,
                   QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~LessonListView() override;

    // Another class asks for its lessons, unless lessonId is -1 or locked; the same class
    // with another lesson only selects that lesson's row.
    void setClass(int classId, int lessonId, bool locked);

signals:
    void openLessonRequested(int classId, int lessonId);
    void hidden();
    // After every answer, with the number of lessons now listed.
    void changed(int count);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void onGetListFinished(const Request &request, const Response &response);
    void addItemsStepByStep();
    // The lessons from index from up to to, each with its row.
    void addItems(int from, int to);
    void addItem(QListWidgetItem *item, const LessonDisplayInfo &lesson);
    void cancelRequest();

    UserSettings *m_userSettings;
    RequestTransport *m_transport;
    LessonList *m_lessons;
    int m_classId = 0;
    int m_lessonId = 0;
    // The request whose answer counts; 0 when none runs.
    int m_requestSeq = 0;
    QListWidget *m_list;
    QFrame *m_mask;
    QTimer *m_stepTimer;
};

} // namespace qcorvane
