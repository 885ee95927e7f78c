#pragma once

// What the stage's benchmarks share: timing one piece of work and the figures of many, and the
// picture elements of their pages with the bare scene's copies of them.
#include "benchfigures.h"

#include "stage/stagehost.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <cstdio>
#include <functional>
#include <vector>

namespace stagebench {

// A host that the stage may ask anything and that does nothing: the benchmarks time the stage.
struct QuietHost : kivqplayer::StageHost
{
    QString name;
    QString id;
    QPair<QString, QString> package;

    void play() override { }
    void pause() override { }
    void nextPage(Limits) override { }
    void prevPage() override { }
    void gotoStory(int, int, Limits) override { }
    void gotoPage(int, Limits) override { }
    void restudy() override { }
    bool isPlaying() const override { return true; }
    void playPrimaryMedia(Limits) override { }
    void pausePrimaryMedia(Limits) override { }
    QString userName() const override { return name; }
    QString userId() const override { return id; }
    bool isLearned() const override { return false; }
    QPair<QString, QString> widgetPackageName(const QString &) const override { return package; }
    QString viewStyleSheet() const override { return QString(); }
    kivqplayer::SafeWatermarkInfo safeWatermarkInfo() const override { return {}; }
    bool isNetworkOnline() const override { return true; }
    void watchNetworkState(QObject *, std::function<void(bool)>) override { }
    QWidget *topWidget() const override { return nullptr; }
    QRect clientRect() const override { return {}; }
    void requestReport(int, const QString &, const QString &) override { }
};

// The spread of many times in milliseconds, and their p99.
struct Figures
{
    benchfigures::Spread spread;
    double p99;
};

inline Figures figures(const std::vector<double> &times)
{
    return { benchfigures::spread(times), benchfigures::percentile(times, 0.99) };
}

inline void print(const char *name, const Figures &f)
{
    std::printf("  %-30s %s  p99 %.3f ms\n", name,
                benchfigures::describe(f.spread, "ms", 3).c_str(), f.p99);
}

// Milliseconds.
inline double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Pictures "p0.png" ... of distinct colours, written into folder for the pages' resources.
inline std::vector<QImage> writePictures(const QDir &folder, int count)
{
    std::vector<QImage> pictures;
    for (int p = 0; p < count; ++p) {
        QImage picture(128, 128, QImage::Format_ARGB32);
        picture.fill(QColor::fromHsv(p * 40, 200, 220));
        picture.save(folder.filePath(QStringLiteral("p%1.png").arg(p)));
        pictures.push_back(picture);
    }
    return pictures;
}

// The resources of those pictures in a page.
inline QString pictureResourcesXml(int count)
{
    QString resources;
    for (int p = 0; p < count; ++p)
        resources += QStringLiteral("<res id=\"p%1\" extension=\"png\" url=\"p%1.png\"/>").arg(p);
    return resources;
}

// Element i of a page, showing picture resource "p<picture>" in r; inside holds its effects.
inline QString imageElementXml(int i, int picture, const QRect &r,
                               const QString &inside = QString())
{
    return QStringLiteral("<image id=\"%1\" index=\"%2\" res=\"p%3\"><style alpha=\"100\" "
                          "x=\"%4\" y=\"%5\" width=\"%6\" height=\"%7\"/>%8</image>")
        .arg(i + 1)
        .arg(i)
        .arg(picture)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(inside);
}

// The bare baseline's copy of such an element: the picture scaled once, drawn smoothly.
inline void addBarePicture(QGraphicsScene &scene, const QImage &picture, const QRect &r)
{
    auto *item = scene.addPixmap(QPixmap::fromImage(picture).scaled(r.size(), Qt::IgnoreAspectRatio,
                                                                    Qt::SmoothTransformation));
    item->setPos(r.topLeft());
    item->setTransformationMode(Qt::SmoothTransformation);
}

} // namespace stagebench
