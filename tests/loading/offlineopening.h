#pragma once

#include "abstractlinemediaplayer.h"
#include "abstractplayer.h"
#include "coursewareloader.h"
#include "coursewarestorage.h"
#include "playersettings.h"
#include "requesttransport.h"

#include "model/mediaresource.h"
#include "runtime/courseware.h"
#include "runtime/runtimerecords.h"
#include "runtime/story.h"

#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QString>
#include <QWidget>

// The player as the loader sees it: its settings record and, where a test gives one, its view.
class TestPlayer : public kivqplayer::AbstractPlayer
{
public:
    kivqplayer::PlayerSettings *settings() override { return &m_settings; }
    QWidget *view() const override { return m_view; }

    kivqplayer::PlayerSettings m_settings;
    QPointer<QWidget> m_view;
};

// A courseware of one page and one story whose primary medium "vid-1" is an HLS playlist.
inline QString oneStoryXml()
{
    return QStringLiteral(
        "<kiv><courseware versionName=\"1.6\"><style width=\"1280\" height=\"720\"/>"
        "<chapters><chapter><pages><normalPage id=\"1\" startTime=\"00:00.000\" "
        "endTime=\"00:01.000\"/>"
        "</pages></chapter></chapters><primary><res id=\"vid-1\" extension=\"m3u8\" "
        "url=\"index.m3u8\" "
        "type=\"media\" startTime=\"00:00.000\" endTime=\"00:01.000\"/></primary><stories><story "
        "id=\"1\" "
        "isStart=\"true\" res=\"vid-1\"><page ref=\"1\" startTime=\"00:00.000\" "
        "endTime=\"00:01.000\"/>"
        "</story></stories></courseware></kiv>");
}

inline kiv::MediaResource *firstPrimaryMedia(const kivqplayer::Courseware &courseware)
{
    kivqplayer::Story *story = courseware.storyAt(0);
    return story && story->primaryMediaCount() > 0 ? story->primaryMediaAt(0) : nullptr;
}

// Opens the first story's primary medium on the line player the way the player does: its entry
// against the m3u8 service URL of the load. False without one or when the player refuses it.
inline bool openFirstMedium(const kivqplayer::Courseware &courseware, const QString &serviceUrl,
                            kiv::AbstractLineMediaPlayer *line)
{
    const kiv::MediaResource *entry = firstPrimaryMedia(courseware);
    if (!entry)
        return false;
    line->setServiceUrl(serviceUrl);
    return line->open(
        QString::fromStdString(entry->content), QString::fromStdString(entry->contentTag),
        QByteArray(entry->contentData.data(), int(entry->contentData.size())), 0, -1, 20);
}

// What a player starting on a data root has for an offline open: a store connection of its
// own there, a fresh loader over it and a courseware to build.
class OfflineOpening
{
public:
    OfflineOpening(const QString &root, const QString &user,
                   kiv::AbstractLineMediaPlayer *line = nullptr)
        : m_courseware(&m_records)
        , m_loader(&m_player, line, &m_transport, &m_store, root)
    {
        m_storeOpen = m_store.open(QDir(root).filePath(QStringLiteral("kivplayer.dat")));
        m_player.m_settings.setUserId(user);
    }

    // The code the open ended with: -1 when the store did not open, -2 when the open ended
    // with no signal or with more than one.
    int open(const QString &id)
    {
        if (!m_storeOpen)
            return -1;
        QSignalSpy finished(&m_loader, &kivqplayer::CoursewareLoader::finished);
        const bool built = m_loader.loadOffline(&m_courseware, id);
        if (finished.count() != 1)
            return -2;
        const int code = finished.first().at(0).toInt();
        return built == (code == 0) ? code : -2;
    }

    const kivqplayer::Courseware &courseware() const { return m_courseware; }
    QString m3u8ServiceUrl() const { return m_loader.m3u8ServiceUrl(); }

private:
    TestPlayer m_player;
    kivqplayer::CoursewareStorage m_store;
    kivqbase::RequestTransport m_transport { 5 };
    kivqplayer::RuntimeRecords m_records;
    kivqplayer::Courseware m_courseware;
    kivqplayer::CoursewareLoader m_loader;
    bool m_storeOpen = false;
};
