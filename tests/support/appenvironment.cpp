/*
 * Copies the test's own environment and overrides single variables, so that what the application
 * needs from outside, such as PATH, still reaches it while its files stay under the given home.
 */
#include "appenvironment.h"

#include <QDir>

#include <unistd.h>

namespace localschool {

QProcessEnvironment appEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_DATA_HOME", QDir(home).filePath("data"));
    environment.insert("VARNUKCLASS_SETTINGS", QDir(home).filePath("VarnukClass.ini"));
    environment.insert("VARNUK_OUTSIDE_JOURNAL", QDir(home).filePath("journal"));
    environment.insert("KIVPLAYER_SETTINGS", QDir(home).filePath("kivplayer.ini"));
    environment.insert("CORVANE_SETTINGS", QDir(home).filePath("corvane.ini"));
    // The effective user counts here, not the one who logged in.
    if (geteuid() == 0)
        environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    environment.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return environment;
}

} // namespace localschool
