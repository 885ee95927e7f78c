#pragma once

#include <QObject>
#include <QPixmap>

// Makes display pixmaps: a file loaded at a safe size, and a source rendered at a logical
// size for a device pixel ratio, clipped to a circle, a rounded rectangle or a rectangle,
// optionally filling the shape with a centred crop. One per process; synchronous, on the GUI
// thread.
class PixmapFactory : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(PixmapFactory)

public:
    enum PixmapType : unsigned { None = 0, Circle = 1, Rectangle = 2, RoundedRectangle = 3 };

    static PixmapFactory *instance();

    // Loaded whole up to 1024 x 1024 pixels in all, else decoded fitted into that box.
    QPixmap createFromFilePathSyn(const QString &path);
    QPixmap createDpiPixmap(const QPixmap &source, PixmapType type, QSize size, double ratio,
                            int xRadius, int yRadius, bool keepAspect);
    QPixmap createDpiRectPixmapSyn(const QPixmap &source, QSize size, bool keepAspect,
                                   double ratio);
    QPixmap createDpiRoundPixmapSyn(const QPixmap &source, QSize size, bool keepAspect,
                                    double ratio);
    QPixmap createDpiRoundRectPixmapSyn(const QPixmap &source, QSize size, int xRadius, int yRadius,
                                        bool keepAspect, double ratio);
    // Where createDpiPixmap draws the source, in device pixels of a target of deviceSize.
    static QRect drawRect(const QSize &source, const QSize &deviceSize, bool keepAspect);

signals:
    // A pixmap loaded for a load task; the factory's own operations are synchronous and do
    // not emit it.
    void onPixmapLoadFromFile(int taskId, QPixmap pixmap);

private:
    PixmapFactory() = default;
};
