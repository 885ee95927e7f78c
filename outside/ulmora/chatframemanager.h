/*
 * Declares one process-wide object, reached through getInstance(), whose other calls return
 * nothing, so a caller learns no outcome from them.
 */
#pragma once

#include <QString>
#include <QVector>

// The chat frame library: its calls are journaled.
class ChatFrameManager
{
public:
    static ChatFrameManager *getInstance();

    void showPrepareForm(quint32 value1, bool flag1, quint32 value2, quint64 value3,
                         const QString &text1, const QString &text2, quint64 value4, bool flag2,
                         const QVector<quint32> &values);
    void bindEndCaptureNotify();
};
