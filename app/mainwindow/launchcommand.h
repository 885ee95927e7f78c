#pragma once

#include <QString>

// The one command a launch link leaves for the front end, run once its main form exists.
struct LaunchCommand
{
    enum Code { None = 0, Chat = 5, WebPage = 7, ClassLink = 23 };

    int command = None;
    quint32 groupId = 0;
    quint32 talkUserId = 0;
    quint32 webUserId = 0;
    QString link;
    qint64 programId = 0;

    // The web user id and the program id stay: they belong to the link last read.
    void clear()
    {
        command = None;
        groupId = 0;
        talkUserId = 0;
        link.clear();
    }
};
