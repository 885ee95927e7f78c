/*
 * Paints widgets into a device that draws nothing and keeps only the texts, then compares where
 * each text lands with the room it has. paintedTexts renders one widget into a TextDevice, whose
 * TextEngine notes each text item in drawTextItem. The engine's visible rectangle has to be set
 * before the render, as each note starts from it. walkTexts does this for the widgets that walked
 * lets through and turns misfits into report lines, with describe naming the place and
 * elidedWithTip excusing shortened texts.
 */
#include "paintedtexts.h"

#include <QAbstractButton>
#include <QGraphicsView>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTabBar>
#include <QWebEngineView>
#include <QWidget>

namespace {

// Draws nothing; notes every text item with where the painter puts it and what it may show.
class TextEngine : public QPaintEngine
{
public:
    // Claiming all features keeps QPainter from emulating any: text arrives in logical coordinates
    // with the transform still to apply, which drawTextItem does itself.
    TextEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawImage(const QRectF &, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override
    {
    }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override { }
    void drawPath(const QPainterPath &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override { }
    void drawLines(const QLineF *, int) override { }
    void drawLines(const QLine *, int) override { }
    void drawRects(const QRectF *, int) override { }
    void drawRects(const QRect *, int) override { }
    void drawEllipse(const QRectF &) override { }
    void drawPoints(const QPointF *, int) override { }
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        QPainter *p = painter();
        const QTransform toDevice = p->deviceTransform();
        // The point is the left end of the baseline: at (10, 20) with width 50, ascent 12 and
        // descent 4, the box starts at (10, 8) and is 50 wide and 16 high.
        const QRectF logical(at.x(), at.y() - item.ascent(), item.width(),
                             item.ascent() + item.descent());
        // The painter's clip is logical and needs mapping; the system clip is already in device
        // coordinates, and an empty one means that none is set.
        QRectF room = visible;
        if (p->hasClipping())
            room &= toDevice.mapRect(p->clipBoundingRect());
        if (!systemClip().isEmpty())
            room &= QRectF(systemClip().boundingRect());
        texts.append({ item.text(), toDevice.mapRect(logical), room });
    }

    QRectF visible;
    QList<PaintedText> texts;
};

class TextDevice : public QPaintDevice
{
public:
    explicit TextDevice(const QWidget *like)
        : m_like(like)
    {
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }
    TextEngine &engine() const { return m_engine; }

protected:
    // The widget's own metrics, so fonts come out at the sizes it paints them on the screen.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_like->width();
        case PdmHeight:
            return m_like->height();
        case PdmWidthMM:
            return m_like->widthMM();
        case PdmHeightMM:
            return m_like->heightMM();
        case PdmNumColors:
            return m_like->colorCount();
        case PdmDepth:
            return m_like->depth();
        case PdmDpiX:
            return m_like->logicalDpiX();
        case PdmDpiY:
            return m_like->logicalDpiY();
        case PdmPhysicalDpiX:
            return m_like->physicalDpiX();
        case PdmPhysicalDpiY:
            return m_like->physicalDpiY();
        case PdmDevicePixelRatio:
            return m_like->devicePixelRatio();
        // A metric is an int, so Qt asks for the fractional ratio multiplied by a fixed scale; a
        // ratio of 1.5 would lose its half without it.
        case PdmDevicePixelRatioScaled:
            return int(m_like->devicePixelRatioF() * devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QWidget *m_like;
    // Mutable because paintEngine() is const yet must hand out an engine that collects.
    mutable TextEngine m_engine;
};

bool walked(const QWidget *widget)
{
    // The whole parent chain counts, so a label deep inside a web or graphics view is left out
    // too.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        // A web page's texts are not widgets'; the stage's and the watermark's lie on the
        // page, the marquee's running across it.
        if (qobject_cast<const QWebEngineView *>(w) || qobject_cast<const QGraphicsView *>(w)
            || w->inherits("kivqplayer::SafeWatermarkWidget"))
            return false;
    }
    return qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget)
        || qobject_cast<const QTabBar *>(widget);
}

QString describe(const QWidget *widget)
{
    // At most three levels, the outermost first, as in "QDialog > QWidget#bar > QLabel#title".
    QStringList chain;
    for (const QWidget *w = widget; w && chain.size() < 3; w = w->parentWidget()) {
        const QString name = w->objectName();
        chain.prepend(name.isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : QStringLiteral("%1#%2").arg(
                                         QString::fromLatin1(w->metaObject()->className()), name));
    }
    return chain.join(QStringLiteral(" > "));
}

// The tool tips that may hold an elided text's whole.
QStringList tips(const QWidget *widget)
{
    QStringList all { widget->toolTip() };
    if (const auto *bar = qobject_cast<const QTabBar *>(widget)) {
        for (int i = 0; i < bar->count(); ++i)
            all << bar->tabToolTip(i);
    }
    return all;
}

bool elidedWithTip(const QString &text, const QWidget *widget)
{
    const int ellipsis = text.indexOf(QChar(0x2026));
    if (ellipsis < 0)
        return false;
    // A tip must go on past the kept part: for "Introdu…" the tip "Introduction" passes, "Introdu"
    // does not.
    const QString kept = text.left(ellipsis);
    for (const QString &tip : tips(widget)) {
        if (tip.size() > kept.size() && tip.startsWith(kept))
            return true;
    }
    return false;
}

} // namespace

QList<PaintedText> paintedTexts(QWidget *widget)
{
    TextDevice device(widget);
    // The visible region already leaves out what the parents cut off, and it is in the widget's
    // own coordinates, like the noted texts.
    device.engine().visible = QRectF(widget->visibleRegion().boundingRect());
    // Without children: each widget answers for its own texts.
    widget->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    return device.engine().texts;
}

TextWalk walkTexts(QWidget *window)
{
    // findChildren goes through all levels below the window but does not return the window itself.
    QList<QWidget *> widgets { window };
    widgets << window->findChildren<QWidget *>();
    TextWalk walk;
    for (QWidget *widget : widgets) {
        if (!widget->isVisible() || !walked(widget))
            continue;
        for (const PaintedText &painted : paintedTexts(widget)) {
            if (painted.text.trimmed().isEmpty())
                continue;
            ++walk.texts;
            // Half a pixel for anti-aliased edges.
            const bool fits = painted.drawn.left() >= painted.room.left() - 0.5
                && painted.drawn.right() <= painted.room.right() + 0.5;
            // With room from 0 to 100, a text from 0 to 100.4 fits and one from 0 to 100.6 is cut.
            // A text that fits is still reported when it holds an ellipsis that no tip completes;
            // one that does not fit is reported whatever its tip says.
            if (fits
                && !(painted.text.contains(QChar(0x2026)) && !elidedWithTip(painted.text, widget)))
                continue;
            walk.cuts << QStringLiteral("%1: \"%2\" is %3 px wide, has %4 px%5")
                             .arg(describe(widget), painted.text)
                             .arg(qRound(painted.drawn.width()))
                             .arg(qRound(qMax(0.0, painted.room.width())))
                             .arg(fits ? QStringLiteral(" (elided without its text as tool tip)")
                                       : QString());
        }
    }
    return walk;
}
