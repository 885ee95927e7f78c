#pragma once

#include <QString>

// Turns a link of the mobile app's deep-link scheme into one command of the command bus.
class WebSchemeCompatible
{
public:
    // True when the link holds the deep-link prefix and names a known page (the link is then
    // taken, whether or not a command was posted); false leaves it to the caller.
    static bool parseMobileScheme(const QString &link);
};
