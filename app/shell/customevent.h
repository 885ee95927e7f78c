#pragma once

#include <QEvent>
#include <QString>
#include <QVector>

#include <memory>

// The nine arguments of ChatFrameManager::showPrepareForm, in its order.
struct PrepareFormRecord
{
    quint32 value1 = 0;
    bool flag1 = false;
    quint32 value2 = 0;
    quint64 value3 = 0;
    QString text1;
    QString text2;
    quint64 value4 = 0;
    bool flag2 = false;
    QVector<quint32> values;
};

// One command for the outside libraries, posted to the application object and executed later
// by CustomEventFilter on the GUI thread. The poster never waits and keeps no pointer to it.
class CustomEvent : public QEvent
{
public:
    // Nothing in this application posts SearchByNetwork, ReloadCoverPage, CloseChatForm,
    // OpenLink, OpenCustomService, ShowPrepareForm, StartScreenCapture, ShowConversation,
    // ShowGroupChatAndNotify, SwitchToTab2 or ShowMainForm: they belong to the bus's command
    // set all the same and are carried out for any poster; tests/shell drives each through it.
    enum KsFunction : qint32 {
        SwitchToTab = 1,
        JumpToCoverPage = 2,
        SearchByNetwork = 3,
        ReloadCoverPage = 4,
        ShowChatForm = 5,
        CloseChatForm = 6,
        OpenJumpUrl = 7,
        OpenJumpUrlOutside = 8,
        OpenLink = 9,
        OpenCustomService = 10,
        ShowPrepareForm = 11,
        SchemeOpenWindow = 12,
        PlayCourseware = 13,
        JoinGroup = 14,
        ModifyFriendRemark = 15,
        ShowImageViewer = 16,
        StartScreenCapture = 17,
        ShowConversation = 18,
        ShowGroupChatAndNotify = 20,
        SwitchToTab2 = 21,
        ShowMainForm = 22,
        OpenActivateLink = 23,
    };

    static constexpr QEvent::Type eventType() { return static_cast<QEvent::Type>(1004); }

    CustomEvent(KsFunction code, quint32 value1);
    CustomEvent(KsFunction code, const QString &text);
    CustomEvent(KsFunction code, quint32 value1, const QString &text);
    CustomEvent(KsFunction code, quint32 value1, quint32 value2);
    CustomEvent(KsFunction code, quint32 value1, quint32 value2, const QString &text);
    CustomEvent(KsFunction code, const QString &text, bool flag1, bool flag2);
    CustomEvent(KsFunction code, const QString &text, bool flag1, quint32 value1);
    CustomEvent(KsFunction code, const QString &text, bool flag1, bool flag2, bool flag3);
    // The event owns the record from here on.
    CustomEvent(KsFunction code, PrepareFormRecord *payload);
    ~CustomEvent() override;

    KsFunction code;
    quint32 value1 = 0;
    quint32 value2 = 0;
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
    QString text;
    std::unique_ptr<PrepareFormRecord> payload;
};
