#pragma once

// What the stage's benchmarks share: timing one piece of work and the figures of many, bare
// animations of a page's effects, and the picture elements of their pages with the bare scene's
// copies of them.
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
#include <QVariantAnimation>

#include <cstdio>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <memory>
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

// Our side's figure over its baseline's, and the most it may be.
struct Ratio
{
    const char *name;
    double value;
    double limit;
};

// Prints each ratio with its limit; whether all are within.
inline bool withinLimits(std::initializer_list<Ratio> ratios)
{
    bool within = true;
    for (const Ratio &ratio : ratios) {
        std::printf("  %s ratio %.2f (at most %.2f)\n", ratio.name, ratio.value, ratio.limit);
        within = within && ratio.value <= ratio.limit;
    }
    return within;
}

// Milliseconds.
inline double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Milliseconds of this thread's processor time: on a loaded machine a tail of wall times is the
// other processes' turns, which fall on either side of a comparison by chance.
inline double timedOnThread(const std::function<void()> &work)
{
    timespec before {}, after {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    return double(after.tv_sec - before.tv_sec) * 1e3
        + double(after.tv_nsec - before.tv_nsec) / 1e6;
}

// Bare QVariantAnimations, one per effect, each writing its value into its item.
class BareAnimations
{
public:
    enum Property { Opacity, Rotation, Position, Scale };
    // When an effect runs and what it does to its item.
    struct Timing
    {
        qint64 start;
        int duration;
        Property property;
        QVariant from, to;
    };
    struct Effect
    {
        QGraphicsItem *item;
        Timing timing;
    };

    explicit BareAnimations(std::vector<Effect> effects)
    {
        for (Effect &effect : effects) {
            m_bare.push_back({ std::move(effect), nullptr });
            begin(m_bare.back());
        }
    }

    std::size_t size() const { return m_bare.size(); }

    void tick(qint64 t)
    {
        for (Bare &bare : m_bare) {
            if (!bare.animation && bare.effect.timing.start <= t)
                begin(bare);
            if (bare.animation)
                bare.animation->setCurrentTime(int(offset(bare.effect, t)));
        }
    }

    // Every effect begun by t gets a new animation, paused at its offset or at its end; the
    // others get theirs when a tick reaches them.
    void seek(qint64 t)
    {
        for (Bare &bare : m_bare) {
            bare.animation.reset();
            if (bare.effect.timing.start > t)
                continue;
            begin(bare);
            bare.animation->setCurrentTime(int(offset(bare.effect, t)));
        }
    }

private:
    struct Bare
    {
        Effect effect;
        std::unique_ptr<QVariantAnimation> animation;
    };

    static void begin(Bare &bare)
    {
        bare.animation = animate(bare.effect);
        bare.animation->start(QAbstractAnimation::KeepWhenStopped);
        bare.animation->pause();
    }

    static qint64 offset(const Effect &effect, qint64 t)
    {
        return qBound<qint64>(0, t - effect.timing.start, effect.timing.duration);
    }

    static std::unique_ptr<QVariantAnimation> animate(const Effect &effect)
    {
        auto animation = std::make_unique<QVariantAnimation>();
        animation->setStartValue(effect.timing.from);
        animation->setEndValue(effect.timing.to);
        animation->setDuration(effect.timing.duration);
        QGraphicsItem *item = effect.item;
        const Property property = effect.timing.property;
        QObject::connect(animation.get(), &QVariantAnimation::valueChanged, animation.get(),
                         [item, property](const QVariant &value) {
                             if (property == Opacity)
                                 item->setOpacity(value.toDouble());
                             else if (property == Rotation)
                                 item->setRotation(value.toDouble());
                             else if (property == Position)
                                 item->setPos(value.toPointF());
                             else
                                 item->setScale(value.toDouble());
                         });
        return animation;
    }

    std::vector<Bare> m_bare;
};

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

// A bare copy of such an element from a pixmap already scaled for it, drawn smoothly.
inline void addScaledPicture(QGraphicsScene &scene, const QPixmap &scaled, const QRect &r)
{
    auto *item = scene.addPixmap(scaled);
    item->setPos(r.topLeft());
    item->setTransformationMode(Qt::SmoothTransformation);
}

// The bare baseline's copy of such an element: the picture scaled once, drawn smoothly.
inline void addBarePicture(QGraphicsScene &scene, const QImage &picture, const QRect &r)
{
    addScaledPicture(scene,
                     QPixmap::fromImage(picture).scaled(r.size(), Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation),
                     r);
}

} // namespace stagebench
