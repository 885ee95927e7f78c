/*
 * Makes the network access manager a child of the queue, so it lives until the queue's QObject
 * part is destroyed.
 */
#include "requestqueue.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

namespace qcorvane {

RequestQueue::RequestQueue(int limit, QObject *parent)
    : TaskManager(limit, parent)
    , m_network(new QNetworkAccessManager(this))
{
    m_network->setProxy(QNetworkProxy::NoProxy);
}

} // namespace qcorvane
