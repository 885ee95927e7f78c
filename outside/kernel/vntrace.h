#pragma once

#include <QStringList>

// The kernel's trace: level 4 failures, 2048 information; module 16 the shell, 7 the login.
// Lines pass the tree's redaction (URLs keep scheme, host, path and query names) and go to an
// owner-only file under "logs" in the application data folder (files older than 7 days are
// removed) and to a list kept for tests. Callers never hand it a password or token.
#define VN_TRACE(level, module, flags, ...) vn::trace(level, module, flags, __VA_ARGS__)

namespace vn {

void trace(int level, int module, int flags, const char *format, ...)
    __attribute__((format(printf, 4, 5)));

class Trace
{
public:
    // "level module text" for each line since the last clear, oldest first.
    static QStringList lines();
    static void clear();
    // The file this process traces to (opened on the first line), or an empty text.
    static QString filePath();
};

} // namespace vn
