/*
 * Watches the application object with an event filter, swallows its custom events and keeps each
 * as a line of text, which take hands over once and then forgets.
 */
#include "commandrecorder.h"

#include "customevent.h"

#include <QCoreApplication>

CommandRecorder::CommandRecorder()
{
    qApp->installEventFilter(this);
}

CommandRecorder::~CommandRecorder()
{
    qApp->removeEventFilter(this);
}

bool CommandRecorder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != qApp || event->type() != CustomEvent::eventType())
        return QObject::eventFilter(watched, event);
    const auto *command = static_cast<CustomEvent *>(event);
    // The text goes in last, because a later arg call would also replace a marker such as "%2"
    // inside it. Trimming removes the space left by an empty text.
    m_commands << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(int(command->code))
                      .arg(command->value1)
                      .arg(command->value2)
                      .arg(int(command->flag1))
                      .arg(command->text)
                      .trimmed();
    return true;
}

QStringList CommandRecorder::take()
{
    QCoreApplication::sendPostedEvents(qApp, CustomEvent::eventType());
    const QStringList commands = m_commands;
    m_commands.clear();
    return commands;
}
