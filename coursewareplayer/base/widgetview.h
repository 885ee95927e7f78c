#pragma once

#include <QUrl>
#include <QWebEngineView>

namespace kivqbase {

class WidgetBridge;
class WidgetPage;

// The view of a web widget: a web engine view with its own, off-the-record profile and the
// bridge object "VNApp". The page calls `VNApp.invoke(request, callbackId)` with a JSON
// request {"functionName": …, "data": {…}} and gets its answer through
// `window.RUDUD.callbackFromNative(callbackId, answer)`, the answer being the JSON text
// {"status":0,"data":…} or {"status":1,"message":…}. Only the main frame of the page the
// view loaded is answered; sub-frames and pages of other origins are refused. Wheel events
// never reach the page. GUI thread.
class WidgetView : public QWebEngineView
{
    Q_OBJECT
    Q_DISABLE_COPY(WidgetView)

public:
    explicit WidgetView(const QString &businessId, QWidget *parent = nullptr);
    ~WidgetView() override;

    QString businessId() const { return m_businessId; }
    int sceneType() const { return m_sceneType; }
    void setSceneType(int type) { m_sceneType = type; }
    int businessType() const { return m_businessType; }
    void setBusinessType(int type) { m_businessType = type; }
    QString userNickName() const { return m_userNickName; }
    void setUserNickName(const QString &name) { m_userNickName = name; }
    QString userId() const { return m_userId; }
    void setUserId(const QString &id) { m_userId = id; }
    bool isTeacher() const { return m_teacher; }
    void setTeacher(bool teacher) { m_teacher = teacher; }

    // Loads the widget page. Its origin, or where the server redirects this load, is the one
    // origin whose main frame the bridge answers until the next load; a page shown by any
    // other means is never answered.
    void load(const QUrl &url);

signals:
    // "kiv.exerciseSubmitSuccess" with {"totalQuestionNum": n, "successQuestionNum": m}.
    void done(int total, int correct);
    // After "kiv.nextPage" and "kiv.prevPage" have been answered.
    void nextPage();
    void prevPage();
    // After every call of the page's main frame, known method or not.
    void invoked(const QString &method_name, const QString &args);

protected:
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onCall(const QString &method, const QString &params, const QString &callbackId);
    QString answerTo(const QString &method, const QString &params);
    void callBack(const QString &callbackId, const QString &answer);
    bool showsLoadedPage() const;

    QString m_businessId;
    int m_sceneType = 0;
    int m_businessType = 0;
    QString m_userNickName;
    QString m_userId;
    bool m_teacher = false;

    WidgetPage *m_page;
    WidgetBridge *m_bridge;
    QUrl m_loadedOrigin;
    bool m_followRedirects = false;
};

} // namespace kivqbase
