#pragma once

class QUrl;

// Which pages may call the client: a page from the resource tree, the login page package the
// kernel keeps in its folder, and the origins the settings list as bridge origins. Judged on
// the main frame's URL; everything else is a stranger.
class BridgeOrigins
{
public:
    static bool allows(const QUrl &mainFrameUrl);
};
