#pragma once

#include <QObject>
#include <QVariant>

// One broadcast notification: a type and six values.
struct NotifyParam
{
    int type = 0;
    QVariant value1, value2, value3, value4, value5, value6;
};

// The application's broadcast hub (GUI thread). pushNotify copies the notification and
// delivers the copy later from the event loop, never inside the call; the pointer the signal
// carries lives for that delivery only.
class CommonNotify : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(CommonNotify)

public:
    static CommonNotify *getInstance();

    // delayMs: how long the delivery waits at least (0: the next turn of the event loop).
    // urgent is kept for the callers; every delivery is queued alike.
    void pushNotify(NotifyParam *param, bool urgent, int delayMs);

signals:
    void onBroadcastNotify(NotifyParam *param);

private:
    CommonNotify();
};
