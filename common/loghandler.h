#pragma once

#include <QPointer>
#include <QString>

#include <functional>

namespace kivcommon {

// Where a library's finished log lines go. With a guard the function is called only while
// the guard object exists.
struct LogHandler
{
    using Function = std::function<void(int level, const QString &text)>;

    LogHandler() = default;
    LogHandler(Function function, QObject *guard = nullptr)
        : function(std::move(function))
        , guard(guard)
        , guarded(guard != nullptr)
    {
    }

    Function function;
    QPointer<QObject> guard;
    bool guarded = false;
};

} // namespace kivcommon
