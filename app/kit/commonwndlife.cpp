/*
 * Maps each watched window to its container and listens to the window's destroyed signal.
 * Attaching connects the signal once per window; detaching removes entry and connection together,
 * so a container that detaches first can delete its window without being called back.
 */
#include "commonwndlife.h"

#include "commonwndcontainer.h"

#include <QWidget>

CommonWndLife *CommonWndLife::getInstance()
{
    static CommonWndLife s_life;
    return &s_life;
}

void CommonWndLife::attchWndContainer(CommonWndContainer *container, QWidget *window)
{
    if (!container || !window)
        return;
    const auto found = m_windows.find(window);
    if (found != m_windows.end()) {
        found->second = container;
        return;
    }
    m_windows.emplace(window, container);
    connect(window, &QObject::destroyed, this, &CommonWndLife::destroyedNotify);
}

void CommonWndLife::dettachWndContainer(CommonWndContainer *container)
{
    // One container may stand behind several windows, so the whole map is searched.
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (it->second != container) {
            ++it;
            continue;
        }
        disconnect(it->first, &QObject::destroyed, this, &CommonWndLife::destroyedNotify);
        it = m_windows.erase(it);
    }
}

bool CommonWndLife::isWatched(const QWidget *window) const
{
    return m_windows.count(window) > 0;
}

void CommonWndLife::destroyedNotify(QObject *object)
{
    // By now only the QObject part of the window is left, so the pointer is not used as a widget.
    const auto found = m_windows.find(object);
    if (found == m_windows.end())
        return;
    // onWndDestroyed must not detach its container: the entry found here is erased after it
    // returns.
    if (CommonWndContainer *container = found->second)
        container->onWndDestroyed();
    disconnect(object, &QObject::destroyed, this, &CommonWndLife::destroyedNotify);
    m_windows.erase(found);
}
