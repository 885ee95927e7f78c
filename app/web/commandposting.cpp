#include "commandposting.h"

#include "customevent.h"

#include <QCoreApplication>
#include <QHash>

void postCommand(CustomEvent *event)
{
    QCoreApplication::postEvent(QCoreApplication::instance(), event, Qt::NormalEventPriority);
}

void postDomainChat(const QString &domain, quint32 id)
{
    static const QHash<QString, quint32> chatTypes = { { "1", 2 }, { "2", 4 }, { "4", 8 } };
    if (chatTypes.contains(domain))
        postCommand(new CustomEvent(CustomEvent::ShowChatForm, chatTypes.value(domain), id));
}
