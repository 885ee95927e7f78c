/*
 * Builds a resource's local path in two steps: a character check on the name parts, then a
 * containment check on the cleaned path.
 */
#include "resourcefilepath.h"

#include "logstream.h"

#include <QDir>

namespace kivqplayer {

namespace {

bool isNamePart(const QString &text)
{
    // Codes are compared directly because QChar::isLetter would also accept letters outside ASCII.
    // An empty text passes.
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        const bool digit = u >= '0' && u <= '9';
        if (!letter && !digit && u != '_' && u != '-')
            return false;
    }
    return true;
}

} // namespace

QString resourceFilePath(const QString &rootDir, const QString &id, const QString &extension)
{
    if (id.isEmpty())
        return QString();
    if (!isNamePart(id) || !isNamePart(extension)) {
        kivqbase::logStream(3) << "Refused the resource file name of the id" << id;
        return QString();
    }
    const QString root = QDir::cleanPath(QDir(rootDir).absolutePath());
    const QString path = QDir::cleanPath(QDir(root).absoluteFilePath(id + '.' + extension));
    // The slash stops root "/data/a" from matching "/data/ab/x". Root "/" needs its own case,
    // since "//" would match no cleaned path.
    if (!path.startsWith(root + '/') && !(root == "/" && path.startsWith(root))) {
        kivqbase::logStream(3) << "Refused the resource file name of the id" << id;
        return QString();
    }
    return path;
}

} // namespace kivqplayer
