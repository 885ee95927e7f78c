#pragma once

#include <QString>

namespace Util {

namespace Misc {

// Asks for a restart with a launch link (or none): the link is written to an owner-only file
// in the application data folder, never into a process argument, and the event loop ends soon
// after. restartApplication() then starts the new instance with "--relaunch NAME".
void requestRestartApplication(const QString &link);
bool needsRestartApplication();
void restartApplication();

// The launch link of this process: with "--relaunch NAME", the link of that file, once (the
// file is deleted; a name with a separator, a missing file or one older than 60 s gives no
// link); otherwise the second process argument.
QString launchArgument();

// Empties the folder (links are removed, never followed); the folder stays.
void removeFolderContent(const QString &dir);

// The text escaped for a single-quoted script string inside a page: backslash, both quotes,
// line ends, U+2028, U+2029 and "</".
QString changeJsonToJSStr(const QString &text);

} // namespace Misc

namespace URL {

// Opens an http or https link in the system browser; other schemes are refused.
bool openJumpUrl(const QString &url, bool autologin);

} // namespace URL

} // namespace Util
