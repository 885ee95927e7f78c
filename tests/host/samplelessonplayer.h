#pragma once

#include "sampleschool.h"

#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

class QWidget;

namespace localschool {
class SampleSchoolService;
class SchoolServer;
} // namespace localschool

namespace kivqplayer {
class PageView;
class Player;
} // namespace kivqplayer

// What the host's end-to-end tests share: the sample school served in the test and one player
// in a shown window, signed in as the sample learner.
class SampleLessonPlayer
{
public:
    static const QString kLesson;

    SampleLessonPlayer();
    // The player goes first, then the library and the settings the school pointed at.
    ~SampleLessonPlayer();

    // Serves the school with the content service's time-outs at taskTimeoutMs and the other
    // settings given, starts the library and shows the player; false with the reason in error.
    bool start(int taskTimeoutMs, const QVariantMap &settings, QString *error);
    // Opens the sample lesson and waits up to waitMs for its load; true when it ended with 0.
    bool load(bool offline, int waitMs);
    // Downloads the lesson into the player's folder, then stops the service; false with the
    // reason in error.
    bool downloadThenGoOffline(int waitMs, QString *error);

    const localschool::SampleSchool &school() const { return m_school; }
    kivqplayer::Player *player() const { return m_player; }
    QWidget *window() const { return m_window.get(); }
    kivqplayer::PageView *pageView() const;

private:
    Q_DISABLE_COPY(SampleLessonPlayer)

    localschool::SampleSchool m_school;
    std::unique_ptr<localschool::SchoolServer> m_server;
    std::unique_ptr<localschool::SampleSchoolService> m_service;
    QTemporaryDir m_folder;
    QTemporaryDir m_root;
    std::unique_ptr<QWidget> m_window;
    kivqplayer::Player *m_player = nullptr;
    bool m_initialized = false;
};
