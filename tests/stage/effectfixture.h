#pragma once

#include "stagefixture.h"

#include "stage/effects/effectperformer.h"

#include <QGraphicsItem>
#include <QPointF>
#include <QStringList>

// The resources of the effect fixtures: the stage's pictures and a sound.
inline QString effectResources()
{
    return QStringLiteral("<res id=\"snd\" extension=\"wav\" url=\"snd.wav\"/>");
}

// An effect of the player dialect: id, then the attributes given ("type", "action",
// "duration", "startTime", "purpose", ...).
inline QString eff(int id, const QString &attributes)
{
    return QStringLiteral("<eff id=\"%1\" %2/>").arg(id).arg(attributes);
}

// An element of a kind (image, rect, table, ...) with its style and effects.
inline QString element(const QString &kind, int id, const QString &style, const QString &effects,
                       const QString &extra = QString())
{
    return QStringLiteral("<%1 id=\"%2\" %5><style %3/><effects>%4</effects></%1>")
        .arg(kind)
        .arg(id)
        .arg(style, effects, extra);
}

// A picture element whose resource is the stage's "pic".
inline QString picture(int id, const QString &style, const QString &effects)
{
    return element(QStringLiteral("image"), id, style, effects, QStringLiteral("res=\"pic\""));
}

// A "now" that stands still until the test moves it.
struct FrozenClock
{
    kivqplayer::EffectPerformer::TimeSource source()
    {
        return [this] { return now; };
    }
    qint64 now = 100000;
};

// Compares an item with "name=value" pairs separated by spaces: opacity, rotation, scale
// (numbers), x, y (numbers, the position), visible (0 or 1). Empty when all match, else what
// differs.
inline QString differences(const QGraphicsItem *item, const QString &expected)
{
    if (!item)
        return QStringLiteral("no item");
    QStringList wrong;
    const auto number = [](const QString &text) { return text.toDouble(); };
    for (const QString &pair : expected.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        const QString value = pair.section(QLatin1Char('='), 1);
        double actual = 0;
        if (name == QLatin1String("opacity"))
            actual = item->opacity();
        else if (name == QLatin1String("rotation"))
            actual = item->rotation();
        else if (name == QLatin1String("scale"))
            actual = item->scale();
        else if (name == QLatin1String("x"))
            actual = item->pos().x();
        else if (name == QLatin1String("y"))
            actual = item->pos().y();
        else if (name == QLatin1String("visible"))
            actual = item->isVisible() ? 1 : 0;
        else
            return QStringLiteral("unknown property ") + name;
        if (qAbs(actual - number(value)) > 1e-6)
            wrong << QStringLiteral("%1 is %2, not %3").arg(name).arg(actual).arg(value);
    }
    return wrong.join(QStringLiteral("; "));
}
