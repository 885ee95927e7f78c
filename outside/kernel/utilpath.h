#pragma once

#include <QString>

namespace vn {

// The kernel's folders, under "varnukclass/" in the generic data location. With create, the
// folder is made when missing (an empty text when that fails).
class UtilPath
{
public:
    static QString appDataPath(bool create);
    static QString cookiePath(bool create);
    static QString cachePath(bool create);
    static QString h5Downloadpath(bool create);
    static QString userCompanyLogoPath(bool create);
    static QString imageDownloadPath(bool create);
    static QString logPath(bool create);
};

} // namespace vn
