#pragma once

#include "corvane_sdk_export.h"
#include "serviceenvironment.h"

#include <QDir>
#include <QString>

namespace qcorvane {

// The switches of the offline download user interface; the host replaces all three at once.
struct DownloadSettings
{
    bool toastOnAdd = true;
    bool confirmOnDelete = true;
    bool toastOnFinish = true;
};

// The library's one process-wide settings object and the map of its data folders: the data
// root "varnukclass/Corvane/" under the generic data location, with "corvane.dat",
// "settings.txt", "log" and "temp". On construction it carries learning-record files over from
// the courseware player's default root. Members are read and written directly; GUI thread.
class CORVANE_SDK_EXPORT GlobalSettings
{
public:
    GlobalSettings();

    static GlobalSettings *instance();

    // Made with its parents when missing; returned also when that failed.
    static QDir rootDir();
    // Made when missing; the root when they cannot be made.
    static QDir logDir();
    static QDir tempDir();
    static QString localDatabaseFileName();
    // The courseware player's default root; only read.
    static QDir previousKIVRootDir();
    // Copies each "*_learning_records.json" of the previous root's "temp" that the own "temp"
    // lacks; a copy lands whole or not at all, existing files are never overwritten.
    static void copyPreviousLearningRecords();

    ServiceEnvironment serviceEnvironment;
    DownloadSettings downloadSettings;
};

} // namespace qcorvane
