#pragma once

#include "stagefixture.h"

#include "stage/effects/effectperformer.h"

#include <QGraphicsItem>
#include <QPointF>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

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

// What the character at a position shows, read as the effects read it.
inline QTextCharFormat formatAt(QTextEdit *edit, int position)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
    return cursor.charFormat();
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

// A story page (id 1) with the elements given and a dynamic panel (id 80) of 400 x 300 at
// (100, 50) with its effects, whose sub-panels "first" and "second" show the pages 2 and 3:
// page 2 holds a picture (id 90) with the effects given and a picture (id 91), page 3 a
// picture (id 95).
struct PanelPage : StagePage
{
    PanelPage(const QString &panelEffects, const QString &pictureEffects,
              const QString &elements = QString())
        : StagePage(QString())
    {
        const QString style = QStringLiteral("alpha=\"100\" width=\"10\" height=\"10\"");
        const QString panel
            = QStringLiteral(
                  "<dynamicPanel id=\"80\"><style alpha=\"100\" x=\"100\" y=\"50\" width=\"400\" "
                  "height=\"300\" backgroundColor=\"#ff00ff00\"/><effects>%1</effects><states>"
                  "<state name=\"first\" ref=\"2\"/><state name=\"second\" ref=\"3\"/></states>"
                  "</dynamicPanel>")
                  .arg(panelEffects);
        const auto subPage = [](int id, const QString &content) {
            return QStringLiteral("<normalPage id=\"%1\" number=\"-1\"><style width=\"400\" "
                                  "height=\"300\"/><slideLayers><slideLayer id=\"%2\" "
                                  "isBaseLayer=\"true\" visible=\"true\"><elements>%3</elements>"
                                  "</slideLayer></slideLayers></normalPage>")
                .arg(id)
                .arg(id * 10)
                .arg(content);
        };
        const QString pages
            = subPage(2, picture(90, style, pictureEffects) + picture(91, style, QString()))
            + subPage(3, picture(95, style, QString()));
        // The fixture's own page made way for this courseware.
        lesson.courseware.loadFromXml(coursewareXml(
            stageResources()
            + QStringLiteral("<chapters><chapter><pages><normalPage id=\"1\" "
                             "startTime=\"00:00.000\" endTime=\"00:10.000\" number=\"1\">%1"
                             "</normalPage>%2</pages></chapter></chapters><stories><story "
                             "id=\"1\"><page ref=\"1\" startTime=\"00:00.000\" "
                             "endTime=\"00:10.000\"/></story></stories>")
                  .arg(layerWith(panel + elements), pages)));
    }

    kivqplayer::Page *subPage(int id) const { return lesson.courseware.pageById(id); }
    kivqplayer::ElementItem *subItem(int pageId, int id) const
    {
        return scene.elementItem(pageId, id, true);
    }
};
