#pragma once

#include <QObject>
#include <QStringList>

// Takes every command posted to the application object before the command bus would run it,
// and keeps it as "code value1 value2 flag1 text".
class CommandRecorder : public QObject
{
    Q_OBJECT

public:
    CommandRecorder();
    ~CommandRecorder() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The commands posted so far, once the posted events are delivered.
    QStringList take();

private:
    QStringList m_commands;
};
