/*
 * Builds the command events, with one constructor for each combination of arguments. Fields a
 * constructor is not given keep their defaults of 0, false, empty or null.
 */
#include "customevent.h"

// The type, 1004, lies above QEvent::User (1000), in the range Qt leaves to applications.
CustomEvent::CustomEvent(KsFunction code, quint32 value1)
    : QEvent(eventType())
    , code(code)
    , value1(value1)
{
}

CustomEvent::CustomEvent(KsFunction code, const QString &text)
    : QEvent(eventType())
    , code(code)
    , text(text)
{
}

CustomEvent::CustomEvent(KsFunction code, quint32 value1, const QString &text)
    : QEvent(eventType())
    , code(code)
    , value1(value1)
    , text(text)
{
}

CustomEvent::CustomEvent(KsFunction code, quint32 value1, quint32 value2)
    : QEvent(eventType())
    , code(code)
    , value1(value1)
    , value2(value2)
{
}

CustomEvent::CustomEvent(KsFunction code, quint32 value1, quint32 value2, const QString &text)
    : QEvent(eventType())
    , code(code)
    , value1(value1)
    , value2(value2)
    , text(text)
{
}

CustomEvent::CustomEvent(KsFunction code, const QString &text, bool flag1, bool flag2)
    : QEvent(eventType())
    , code(code)
    , flag1(flag1)
    , flag2(flag2)
    , text(text)
{
}

// Differs from the two-flag constructor just in the last argument's type: pass a quint32, as a
// plain int such as 5 fits both and does not compile.
CustomEvent::CustomEvent(KsFunction code, const QString &text, bool flag1, quint32 value1)
    : QEvent(eventType())
    , code(code)
    , value1(value1)
    , flag1(flag1)
    , text(text)
{
}

CustomEvent::CustomEvent(KsFunction code, const QString &text, bool flag1, bool flag2, bool flag3)
    : QEvent(eventType())
    , code(code)
    , flag1(flag1)
    , flag2(flag2)
    , flag3(flag3)
    , text(text)
{
}

CustomEvent::CustomEvent(KsFunction code, PrepareFormRecord *payload)
    : QEvent(eventType())
    , code(code)
    , payload(payload)
{
}

// Qt deletes a posted event after delivery, and the payload goes with it.
CustomEvent::~CustomEvent() = default;
