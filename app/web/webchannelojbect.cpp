/*
 * Relays a page's call of the invoke slot, arguments unchanged, to C++ listeners through
 * webChannelInvoke.
 */
#include "webchannelojbect.h"

#include <QMetaMethod>

WebChannelOjbect::WebChannelOjbect(QObject *parent)
    : QObject(parent)
{
}

int WebChannelOjbect::invokeIndex() const
{
    const QMetaObject *meta = metaObject();
    // The count starts with QObject's inherited methods, so the index is absolute.
    for (int index = 0; index < meta->methodCount(); ++index) {
        if (meta->method(index).name() == "invoke")
            return index;
    }
    return 0;
}

void WebChannelOjbect::invoke(const QString &msg, const QString &param, const QString &funID)
{
    emit webChannelInvoke(msg, param, funID);
}
