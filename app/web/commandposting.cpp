/*
 * Posts commands to the application object and translates a link's domain into a chat command.
 */
#include "commandposting.h"

#include "customevent.h"
#include "im.h"

#include <QCoreApplication>
#include <QHash>

void postCommand(CustomEvent *event)
{
    QCoreApplication::postEvent(QCoreApplication::instance(), event, Qt::NormalEventPriority);
}

void postDomainChat(const QString &domain, quint32 id)
{
    static const QHash<QString, quint32> chatTypes
        = { { "1", IM::PrivateChat }, { "2", IM::GroupChat }, { "4", IM::DomainFourChat } };
    // The check comes first because value would return 0 for an unknown domain and still post a
    // command.
    if (chatTypes.contains(domain))
        postCommand(new CustomEvent(CustomEvent::ShowChatForm, chatTypes.value(domain), id));
}
