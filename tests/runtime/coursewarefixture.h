#pragma once

#include "runtime/courseware.h"
#include "runtime/runtimerecords.h"

#include <QFile>
#include <QString>
#include <QTest>

// A courseware text from the fixtures folder.
inline QString fixtureText(const QString &name)
{
    QFile file(QStringLiteral(KIV_RUNTIME_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// A player-dialect courseware text around the given pages and stories.
inline QString coursewareXml(const QString &pagesAndStories, int width = 1280, int height = 720)
{
    return QStringLiteral("<kiv><courseware versionName=\"1.6\"><style width=\"%1\" height=\"%2\"/>"
                          "%3</courseware></kiv>")
        .arg(width)
        .arg(height)
        .arg(pagesAndStories);
}

// The pages of one chapter and one story that plays them in order.
inline QString onePageStory(const QString &pageBody, const QString &pageAttributes = QString())
{
    return QStringLiteral("<chapters><chapter><pages><normalPage id=\"1\" startTime=\"00:00.000\" "
                          "endTime=\"00:10.000\" number=\"1\" %1>%2</normalPage></pages></chapter>"
                          "</chapters><stories><story id=\"1\"><page ref=\"1\" "
                          "startTime=\"00:00.000\" endTime=\"00:10.000\"/></story></stories>")
        .arg(pageAttributes, pageBody);
}

// One base layer holding the elements.
inline QString layerWith(const QString &elements)
{
    return QStringLiteral("<slideLayers><slideLayer id=\"1\" isBaseLayer=\"true\" visible=\"true\">"
                          "<elements>%1</elements></slideLayer></slideLayers>")
        .arg(elements);
}

// A courseware loaded through the real reader, with its own records.
struct LoadedCourseware
{
    explicit LoadedCourseware(const QString &xml = QString())
    {
        if (!xml.isEmpty())
            courseware.loadFromXml(xml);
    }

    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware { &records };
};
