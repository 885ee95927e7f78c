/*
 * Rebuilds a resource tree from a set in three passes: clear the old folders, draw each section's
 * pictures and then its movies, and write the resource list. The passes share no state beyond the
 * set and the tree folder. The first failure stops the run with its reason in *error, and because
 * the list comes last, a failed drawing leaves the previous pictures.qrc in place.
 */
#include "pictureset.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

namespace pictureset {

namespace {

// Takes the first component of each path, so "style/images/player/error.png" gives "style", and
// removes that whole folder once. Anything else kept below it is deleted too, so hand-made files
// must live under another top folder.
bool clearTops(const Set &set, const QDir &tree, QString *error)
{
    QSet<QString> tops;
    for (const Section &section : set) {
        for (const Picture &picture : section.pictures)
            tops.insert(picture.path.section(QLatin1Char('/'), 0, 0));
        for (const Movie &movie : section.movies)
            tops.insert(movie.path.section(QLatin1Char('/'), 0, 0));
    }
    for (const QString &top : tops) {
        QDir folder(tree.filePath(top));
        if (folder.exists() && !folder.removeRecursively()) {
            *error = QStringLiteral("cannot clear ") + folder.path();
            return false;
        }
    }
    return true;
}

bool makeFolderOf(const QString &file, QString *error)
{
    if (QDir().mkpath(QFileInfo(file).path()))
        return true;
    *error = QStringLiteral("cannot make the folder of ") + file;
    return false;
}

bool drawSection(const Section &section, const QDir &tree, QString *error)
{
    for (const Picture &picture : section.pictures) {
        const QString file = tree.filePath(picture.path);
        if (!makeFolderOf(file, error))
            return false;
        // The suffix test is case-sensitive, and any path not ending in ".svg" is written as PNG.
        const bool drawn = file.endsWith(QLatin1String(".svg"))
            ? picturefiles::writeSvg(file, picture.size, picture.draw)
            : picturefiles::writePng(file, picture.size, picture.draw);
        if (!drawn) {
            *error = QStringLiteral("cannot write ") + file;
            return false;
        }
    }
    for (const Movie &movie : section.movies) {
        const QString file = tree.filePath(movie.path);
        if (!makeFolderOf(file, error)
            || !picturefiles::writeGif(file, movie.size, movie.frames, movie.framesPerSecond,
                                       movie.draw, error))
            return false;
    }
    return true;
}

// rcc flattens the folders it is given, so every file is listed with its path in the tree.
bool writeList(const Set &set, const QDir &tree, QString *error)
{
    QSaveFile list(tree.filePath(QStringLiteral("pictures.qrc")));
    if (!list.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write ") + list.fileName();
        return false;
    }
    QTextStream out(&list);
    out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n";
    for (const Section &section : set) {
        out << "<qresource prefix=\"" << section.prefix << "\">\n";
        for (const Movie &movie : section.movies)
            out << "    <file>" << movie.path << "</file>\n";
        for (const Picture &picture : section.pictures)
            out << "    <file>" << picture.path << "</file>\n";
        out << "</qresource>\n";
    }
    out << "</RCC>\n";
    // The stream buffers its text, so it must be flushed before commit() puts the finished file in
    // place of the old one.
    out.flush();
    if (list.commit())
        return true;
    *error = QStringLiteral("cannot write ") + list.fileName();
    return false;
}

} // namespace

bool draw(const Set &set, const QDir &tree, QString *error)
{
    // Clearing covers all sections before any is drawn; done per section, it would delete earlier
    // drawings when two sections share a top folder.
    if (!clearTops(set, tree, error))
        return false;
    for (const Section &section : set) {
        if (!drawSection(section, tree, error))
            return false;
    }
    return writeList(set, tree, error);
}

} // namespace pictureset
