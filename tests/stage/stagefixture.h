#pragma once

#include "../runtime/coursewarefixture.h"

#include "runtime/courseware.h"
#include "runtime/coursewareplayer.h"
#include "runtime/element.h"
#include "runtime/layer.h"
#include "runtime/page.h"
#include "runtime/story.h"
#include "runtime/storyplayer.h"
#include "stage/elementitem.h"
#include "stage/elementitemfactorymanager.h"
#include "stage/pagegraphicsitem.h"
#include "stage/pagegraphicsscene.h"
#include "stage/stagehost.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

// A host that notes the commands it is given.
struct RecordingHost : kivqplayer::StageHost
{
    void play() override { calls << QStringLiteral("play"); }
    void pause() override { calls << QStringLiteral("pause"); }
    void nextPage(Limits) override { calls << QStringLiteral("nextPage"); }
    void prevPage() override { calls << QStringLiteral("prevPage"); }
    void gotoStory(int storyId, int pageId, Limits) override
    {
        calls << QStringLiteral("gotoStory %1 %2").arg(storyId).arg(pageId);
    }
    // Without a player there is no page to go to and no primary medium.
    void gotoPage(int, Limits) override { }
    void playPrimaryMedia(Limits) override { }
    void pausePrimaryMedia(Limits) override { }
    void restudy() override { calls << QStringLiteral("restudy"); }
    bool isPlaying() const override { return playing; }
    QString userName() const override { return name; }
    QString userId() const override { return QStringLiteral("u-7"); }
    bool isLearned() const override { return learned; }
    QPair<QString, QString> widgetPackageName(const QString &) const override
    {
        return { QStringLiteral("pack"), QStringLiteral("0.1.0") };
    }
    QString viewStyleSheet() const override { return styleSheet; }
    kivqplayer::SafeWatermarkInfo safeWatermarkInfo() const override { return watermark; }
    bool isNetworkOnline() const override { return online; }
    void watchNetworkState(QObject *context, std::function<void(bool)> onChange) override
    {
        watchers.append({ context, std::move(onChange) });
    }
    QWidget *topWidget() const override { return top; }
    QRect clientRect() const override { return top ? top->rect() : QRect(); }
    void requestReport(int type, const QString &key, const QString &) override
    {
        calls << QStringLiteral("report %1 %2").arg(type).arg(key);
    }

    // Tells the watchers that still live of a new network state.
    void setOnline(bool state)
    {
        online = state;
        for (const auto &watcher : qAsConst(watchers)) {
            if (watcher.first)
                watcher.second(state);
        }
    }

    QStringList calls;
    QString name = QStringLiteral("Ana");
    QString styleSheet;
    bool playing = false;
    bool learned = false;
    bool online = true;
    QWidget *top = nullptr;
    QList<QPair<QPointer<QObject>, std::function<void(bool)>>> watchers;
    kivqplayer::SafeWatermarkInfo watermark;
};

// The host the player facade would be, over the real courseware player: it lifts the page
// limits around a command that passes them, and notes each navigation, with " ignoring" when
// the limits are lifted.
struct PlayerHost : RecordingHost
{
    template<typename Command> void run(Limits limits, Command command)
    {
        player->setIgnoreLimit(limits == Limits::Passed);
        command();
        player->setIgnoreLimit(false);
    }
    QString limit() const
    {
        return player->storyPlayer()->ignoreLimit() ? QStringLiteral(" ignoring") : QString();
    }
    void play() override
    {
        calls << QStringLiteral("play");
        player->play();
    }
    void nextPage(Limits limits) override
    {
        run(limits, [this] {
            calls << QStringLiteral("nextPage") + limit();
            player->nextPage();
        });
    }
    void gotoStory(int storyId, int pageId, Limits limits) override
    {
        run(limits, [&] {
            calls << QStringLiteral("gotoStory %1 %2").arg(storyId).arg(pageId) + limit();
            kivqplayer::Courseware *courseware = player->courseware();
            kivqplayer::Story *story = courseware->storyCount() == 1
                ? courseware->storyAt(0)
                : courseware->storyById(storyId);
            const int index = story ? story->pageIndexById(pageId) : -1;
            if (index >= 0)
                player->gotoStory(courseware->storyIndexOf(story), story->pageStartTime(index),
                                  false);
        });
    }
    void gotoPage(int pageIndex, Limits limits) override
    {
        run(limits, [&] { player->gotoPage(pageIndex, true); });
    }
    void restudy() override
    {
        RecordingHost::restudy();
        if (restudied)
            restudied();
    }
    void playPrimaryMedia(Limits limits) override
    {
        run(limits, [this] { player->play(); });
    }
    void pausePrimaryMedia(Limits limits) override
    {
        run(limits, [this] { player->pause(kivqplayer::InternalPause); });
    }
    bool isPlaying() const override { return player->isPlaying(); }

    kivqplayer::CoursewarePlayer *player = nullptr;
    // What the player does on a restudy, when the test gives it.
    std::function<void()> restudied;
};

// The resources every stage fixture may name; their files exist only once written.
inline QString stageResources()
{
    return QStringLiteral("<resources><res id=\"pic\" extension=\"png\" url=\"p.png\"/>"
                          "<res id=\"shp\" extension=\"png\" url=\"s.png\"/>"
                          "<res id=\"tbl\" extension=\"png\" url=\"t.png\"/>"
                          "<res id=\"gone\" extension=\"png\" url=\"g.png\"/>"
                          "<res id=\"wb\" extension=\"json\" url=\"wb.json\"/>"
                          "<res id=\"snd\" extension=\"wav\" url=\"snd.wav\"/>"
                          "<res id=\"vid\" extension=\"mp4\" url=\"vid.mp4\"/>"
                          "<res id=\"cov\" extension=\"png\" url=\"cov.png\"/></resources>");
}

// What the scene draws in the area, on white.
inline QImage renderScene(QGraphicsScene &scene, const QRect &area)
{
    QImage canvas(area.size(), QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    scene.render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    return canvas;
}

// A one-story courseware read through the real reader, its resources in a temporary folder, and
// a scene that shows its first page.
struct StagePage
{
    // The transport, when given, is the scene's for the items that request data.
    explicit StagePage(const QString &layers, int width = 1280, int height = 720,
                       kivqplayer::RequestTransport *transport = nullptr)
        : lesson(coursewareXml(stageResources() + onePageStory(layers), width, height))
        , transport(transport)
    {
        lesson.courseware.setResourceRootDir(folder.path());
    }

    kivqplayer::Page *page() const { return lesson.courseware.storyAt(0)->pageAt(0); }
    kivqplayer::Element *element(int id) const { return page()->elementById(id, true); }
    kivqplayer::ElementItem *item(int id) const
    {
        return scene.elementItem(page()->id(), id, true);
    }
    void show() { scene.setPage(page()); }
    // A file named after the resource id, with its extension.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    void writePicture(const QString &id, const QSize &size, const QColor &colour = Qt::green)
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(colour);
        QVERIFY(picture.save(folder.filePath(id + QStringLiteral(".png"))));
    }

    QTemporaryDir folder;
    LoadedCourseware lesson;
    kivqplayer::RequestTransport *transport;
    RecordingHost host;
    kivqplayer::ElementItemFactoryManager factory;
    kivqplayer::PageGraphicsScene scene { &factory, &host, transport };
};
