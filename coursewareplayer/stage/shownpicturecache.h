#pragma once

#include <QCache>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace kivqplayer {

class Courseware;

// The still pictures of one courseware as its pages show them: each file decoded and smoothly
// scaled once for each size it is shown at, in device pixels, so that a page visited again
// takes its pictures as they were instead of reading and scaling them anew. Bounded in bytes,
// the least recently used leaving first; emptied whenever the courseware's content is reset, as
// at its close and when another is loaded into it. GUI thread only.
class ShownPictureCache : public QObject
{
    Q_OBJECT

public:
    // The courseware's own, made as its child on first use.
    static ShownPictureCache *of(Courseware *courseware);

    // The picture kept for the file, shown over that many device pixels at that ratio; null
    // when none is kept.
    QPixmap kept(const QString &path, const QSize &shown, qreal ratio);
    // As kept, or else the file's picture scaled for it and kept; null when the file is no
    // picture or its size is refused.
    QPixmap load(const QString &path, const QSize &shown, qreal ratio);

private:
    explicit ShownPictureCache(Courseware *courseware);

    // In KiB.
    QCache<QString, QPixmap> m_pictures;
};

} // namespace kivqplayer
