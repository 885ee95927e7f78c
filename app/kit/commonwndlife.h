#pragma once

#include <QObject>

#include <map>

class CommonWndContainer;
class QWidget;

// Watches each container's window and tells the container when the window is destroyed.
// Holds no ownership; GUI thread only.
class CommonWndLife : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(CommonWndLife)

public:
    static CommonWndLife *getInstance();

    // A window attached again keeps one entry, for the last container.
    void attchWndContainer(CommonWndContainer *container, QWidget *window);
    void dettachWndContainer(CommonWndContainer *container);
    bool isWatched(const QWidget *window) const;

public slots:
    void destroyedNotify(QObject *object = nullptr);

private:
    CommonWndLife() = default;

    std::map<const QObject *, CommonWndContainer *> m_windows;
};
