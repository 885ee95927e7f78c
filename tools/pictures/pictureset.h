#pragma once

#include "picturefiles.h"

#include <QDir>
#include <QSize>
#include <QString>

#include <vector>

// What one resource tree holds of drawn pictures, each listed in the tree's pictures.qrc
// under the prefix of its section.
namespace pictureset {

struct Picture
{
    QString path; // below the tree, with the suffix that picks the format: PNG or SVG
    QSize size;
    picturefiles::Draw draw;
};

// An animated GIF.
struct Movie
{
    QString path; // below the tree
    QSize size;
    int frames;
    double framesPerSecond;
    picturefiles::DrawFrame draw;
};

struct Section
{
    QString prefix;
    std::vector<Picture> pictures;
    std::vector<Movie> movies;
};

using Set = std::vector<Section>;

// Clears the top folders the set draws into, so pictures dropped from it do not linger, then
// draws every picture and movie into tree and lists them in tree/pictures.qrc; false with
// *error.
bool draw(const Set &set, const QDir &tree, QString *error);

// The player library's tree, the class-lesson library's and the executable's.
Set playerPictures();
Set lessonPictures();
Set appPictures();

} // namespace pictureset
