/*
 * Hands a notification from any caller to every receiver connected to one shared hub, with a timer
 * between the two, so a receiver's work never runs inside the caller's stack.
 */
#include "commonnotify.h"

#include "journal.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace {

QString shown(const QVariant &value)
{
    return value.isValid() ? value.toString() : QString();
}

} // namespace

CommonNotify::CommonNotify() = default;

CommonNotify *CommonNotify::getInstance()
{
    // Made on first use on the GUI thread, gone with the application.
    static CommonNotify *s_instance = nullptr;
    if (!s_instance) {
        s_instance = new CommonNotify;
        // The application owns the hub as a child; made without an application, it has no parent.
        if (QCoreApplication::instance())
            s_instance->setParent(QCoreApplication::instance());
        // Clearing the pointer lets a later call build a new hub instead of returning a deleted
        // one.
        connect(s_instance, &QObject::destroyed, [] { s_instance = nullptr; });
    }
    return s_instance;
}

void CommonNotify::pushNotify(NotifyParam *param, bool urgent, int delayMs)
{
    if (!param)
        return;
    outside::Journal::record(QStringLiteral("common"), QStringLiteral("CommonNotify::pushNotify"),
                             { QString::number(param->type), shown(param->value1),
                               shown(param->value2), shown(param->value3), shown(param->value4),
                               shown(param->value5), shown(param->value6), QString::number(urgent),
                               QString::number(delayMs) });
    // The lambda shares ownership of the copy, which therefore lasts through the emit. With this
    // as context, a pending delivery is dropped if the hub dies first.
    auto copy = std::make_shared<NotifyParam>(*param);
    QTimer::singleShot(qMax(0, delayMs), this,
                       [this, copy] { emit onBroadcastNotify(copy.get()); });
}
