#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace localschool {

// The environment a test starts VarnukClass in: its own home and data folders under home,
// the settings files of the application and of the two player libraries and the journal file
// there, and the web engine's flags (its sandbox off under root, which it refuses, and no
// GPU).
QProcessEnvironment appEnvironment(const QString &home);

} // namespace localschool
