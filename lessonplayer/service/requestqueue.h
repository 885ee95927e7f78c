#pragma once

#include "taskmanager.h"

class QNetworkAccessManager;

namespace qcorvane {

// Runs a bounded number of request tasks at once over its own network access manager, which
// uses no proxy. Destroyed with tasks in it, it terminates them: their handlers are not called.
class RequestQueue : public TaskManager
{
    Q_OBJECT
    Q_DISABLE_COPY(RequestQueue)

public:
    RequestQueue(int limit, QObject *parent);

    QNetworkAccessManager *networkAccessManager() const { return m_network; }
    // Nothing happens for a number no task of the queue has.
    void cancelRequest(int seq) { terminateTask(seq); }

private:
    QNetworkAccessManager *m_network;
};

} // namespace qcorvane
