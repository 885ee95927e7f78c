#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace localschool {

// The sample school as its folder describes it in "school.json": its keys, the media the
// build makes, its coursewares and the services it answers. Its files live in two folders:
// the committed one (root) and the one the build makes them in (made); a file is looked up
// in the made folder first. Paths in the description are relative and stay inside them.
struct SampleSchool
{
    struct Keys
    {
        QString tenantId;
        QString userSign;
        QString accessToken;
        QString userId;
        QString userName;
        QString dictionaryAppKey;
        QString dictionaryAppSecret;
    };

    // A file the build makes: with ffmpeg a solid-colour video (colour and seconds, with a
    // tone when given), a sound (tone and seconds) or a picture (colour, size and frame);
    // with Qt the rendered picture that a shape or line element of a courseware is shown by
    // (the shape's kind and size, its fill or line colour, its outline colour and width).
    struct Medium
    {
        QString file;
        QString colour;
        double seconds = 0;
        int tone = 0;
        int width = 0;
        int height = 0;
        QString frame;
        QString shape;
        int thickness = 0;
    };

    // An HLS medium cut from its source into folder, for the one courseware that plays it;
    // with a key, its segments are encrypted with that key mixed with the courseware's id.
    struct Playlist
    {
        QString resourceId;
        QString folder;
        QString source;
        double segmentSeconds = 2;
        QByteArray key;
        QString coursewareId;
    };

    // A courseware text the build repeats from templates: the page template once per page,
    // the pages split into stories of the given sizes.
    struct Generated
    {
        QString file;
        QString templateFile;
        QString pageFile;
        int pages = 0;
        int pageSeconds = 0;
        QList<int> storyPages;
        QStringList pictures;
    };

    struct Courseware
    {
        QString id;
        QString name;
        QString description;
        QString xml;
        int parts = 1;
        bool encrypted = false;
        bool secondLayer = false;
        QDateTime lastModified;
        QStringList playlists; // resource ids
        QStringList files; // what the offline resource list names, besides the playlists
    };

    // False with *error naming what is missing or wrong.
    static bool read(const QString &root, const QString &made, SampleSchool *school,
                     QString *error);

    // The made copy of the file when there is one, else the committed one.
    QString filePath(const QString &relative) const;
    const Playlist *playlist(const QString &resourceId) const;
    const Courseware *courseware(const QString &id) const;

    QString root;
    QString made;
    Keys keys;
    QList<Medium> media;
    QList<Playlist> playlists;
    QList<Generated> generated;
    QList<Courseware> coursewares;
    QString mediaLink;
    QHash<QString, QString> widgets; // widget key → entry page
    QList<QPair<QString, QString>> dictionaryPairs; // (from, to)
    QJsonObject dictionaryEntries; // word → entries; "{school}" stands for the school's URL
};

} // namespace localschool
