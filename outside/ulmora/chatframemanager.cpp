/*
 * Turns calls on one shared object into journal entries under "ulmora"; no window is opened here.
 * The object is created on the first getInstance() call and holds no state, so the calls need no
 * order.
 */
#include "chatframemanager.h"

#include "journal.h"

ChatFrameManager *ChatFrameManager::getInstance()
{
    static ChatFrameManager s_manager;
    return &s_manager;
}

void ChatFrameManager::showPrepareForm(quint32 value1, bool flag1, quint32 value2, quint64 value3,
                                       const QString &text1, const QString &text2, quint64 value4,
                                       bool flag2, const QVector<quint32> &values)
{
    // The list is joined into one argument, so 3 and 5 become "3,5" and an empty list still fills
    // its place as an empty text.
    QStringList listed;
    for (quint32 value : values)
        listed << QString::number(value);
    outside::Journal::record(QStringLiteral("ulmora"),
                             QStringLiteral("ChatFrameManager::showPrepareForm"),
                             { QString::number(value1), QString::number(flag1),
                               QString::number(value2), QString::number(value3), text1, text2,
                               QString::number(value4), QString::number(flag2), listed.join(',') });
}

void ChatFrameManager::bindEndCaptureNotify()
{
    outside::Journal::record(QStringLiteral("ulmora"),
                             QStringLiteral("ChatFrameManager::bindEndCaptureNotify"));
}
