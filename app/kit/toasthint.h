#pragma once

#include <QWidget>

#include <map>
#include <memory>

class Ui_ToastHint;

// A short message over a widget, centred horizontally and placed at its top, middle or
// bottom, optionally with a close button and optionally closing itself after a time. The
// static calls are the registry of live toasts by id. Its timer belongs to it.
class ToastHint : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(ToastHint)

public:
    enum ToastLayout { ToastLayoutTop = 0, ToastLayoutCenter = 1, ToastLayoutBottom = 2 };

    // The toast's id, or -1 without a parent. Ids run from 1 to 999999 and start again.
    static int showToast(QWidget *parent, const QString &text, bool autoDisappear = true,
                         int msecs = 5000, bool closable = false,
                         ToastLayout layout = ToastLayoutCenter, int offset = 0);
    static void removeToast(int id);
    static void setToastVisible(int id, bool visible);
    static ToastHint *getToastHint(int id);

    explicit ToastHint(QWidget *parent);
    ~ToastHint() override;

    void initToast(int id, const QString &text, bool autoDisappear, int msecs, bool closable,
                   ToastLayout layout, int offset);
    void startHideTimer(int msecs);
    void stopHideTimer();
    void onHideTimerProc();
    void updateLayout();
    int toastId() const { return m_toastId; }
    bool isHideTimerRunning() const { return m_hideTimerId != -1; }

public slots:
    void onBnCloseClicked(bool checked = false);

signals:
    void onToastHiden(bool autoDisappear);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    static std::map<int, ToastHint *> &toasts();
    static int &nextId();
    void goAway(bool autoDisappear);

    std::unique_ptr<Ui_ToastHint> m_ui;
    int m_toastId = -1;
    QString m_text;
    ToastLayout m_layout = ToastLayoutCenter;
    int m_offset = 0;
    int m_hideTimerId = -1;
    bool m_closable = false;
};
