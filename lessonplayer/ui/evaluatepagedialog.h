#pragma once

#include "dialog.h"

class QShowEvent;
class QWebChannel;
class QWebEnginePage;
class QWebEngineView;

namespace qcorvane {

class EvaluationBridge;
class TitleBar;

// The school's evaluation page of one lesson in a modal dialog. The page drives it through two
// functions put into its window: submitEvaluation, after which the dialog shrinks, recentres
// and asks for the evaluation check, and closeEvaluationWindow. The page reaches those two
// and nothing else of the dialog. GUI thread.
class EvaluatePageDialog : public Dialog
{
    Q_OBJECT
    Q_DISABLE_COPY(EvaluatePageDialog)

public:
    EvaluatePageDialog(int classId, int lessonId, QWidget *parent = nullptr);
    ~EvaluatePageDialog() override;

    void closeEvaluationWindow();
    void submitEvaluation();

signals:
    void checkEvaluatedRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void injectScripts(QWebEnginePage *page);
    // Over the parent's centre, 20 px up; nothing without a parent.
    void makeCenter();

    QWebEngineView *m_view;
    QWebChannel *m_channel;
    EvaluationBridge *m_bridge;
    TitleBar *m_titleBar;
};

} // namespace qcorvane
