#pragma once

#include <QString>
#include <QVector>

class QPainter;
class QPixmap;

// A frame sequence shared by every movie that plays the same frames, with its pictures
// prepared for the device pixel ratio they are drawn at. Resource frames (":/...") come in a
// plain, an "@2x" and an "@3x" file and the one that suits the ratio is taken; file frames
// are scaled to the size they are first drawn at. Counted: the last release deletes it.
class PngAnimation
{
public:
    static PngAnimation *createPngAnimation(const QVector<QString> &frames);
    // Every live animation, oldest first.
    static const QVector<PngAnimation *> &liveAnimations();

    void addRef() { ++m_refCount; }
    void release();
    int refCount() const { return m_refCount; }

    bool isSameFrams(const QVector<QString> &frames) const { return frames == m_framePaths; }
    void setFrames(const QVector<QString> &frames);
    void clearAllFrames();
    void destroyAllPixmap();
    int getFrameCount() const { return m_framePaths.size(); }
    void render(QPainter *painter, int index, int x, int y, int width, int height);

    // Each returns a new picture for the caller to own, or null.
    QPixmap *createRatioPixmap(int index, double ratio, int width, int height) const;
    static QPixmap *createRatioPixmap_1x(const QString &path, double ratio);
    static QPixmap *createRatioPixmap_2x(const QString &path, double ratio);
    static QPixmap *createRatioPixmap_3x(const QString &path, double ratio);
    static QPixmap *transferRationPixmap(const QPixmap *source, double sourceRatio, double ratio);

private:
    PngAnimation();
    ~PngAnimation();
    PngAnimation(const PngAnimation &) = delete;
    PngAnimation &operator=(const PngAnimation &) = delete;

    static QVector<PngAnimation *> &animations();

    int m_refCount = 1;
    QVector<QString> m_framePaths;
    QVector<QPixmap *> m_frameCache;
};
