#pragma once

#include <QString>

// The screenshot library: a journaled contract.
class ScreenShot
{
public:
    static void startCapture(const QString &dir);
};
