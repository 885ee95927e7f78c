/*
 * Plays nothing: requests to open, preload or control playback become text lines in commands, and
 * play, pause, resume and stop also drive a state that is announced through stateChanged. Time
 * does not run by itself: the test moves it on with reach(), which announces the new position, or
 * with setPositionQuietly(), which does not. Opened media are also kept with their full arguments
 * in opens, so a test can check both the order of commands and what was asked for.
 */
#pragma once

#include "abstractlinemediaplayer.h"
#include "mediavideosurface.h"

#include <QPointer>
#include <QStringList>

// A line media player whose signals the test sends itself; it records every command.
class ScriptedLinePlayer : public kiv::AbstractLineMediaPlayer
{
    Q_OBJECT

public:
    struct Open
    {
        QString url;
        QString courseId;
        QByteArray key;
        qint64 start;
        qint64 end;
        unsigned tolerance;
    };

    using AbstractLineMediaPlayer::AbstractLineMediaPlayer;

    void setServiceUrl(const QString &) override { }
    kiv::MediaVideoSurface *videoOutput() const override { return m_output; }
    void setVideoOutput(kiv::MediaVideoSurface *surface) override { m_output = surface; }
    void setSpeed(double speed) override { commands << QStringLiteral("speed %1").arg(speed); }
    int mediaStatus() const override { return m_status; }
    int state() const override { return m_state; }
    qint64 position() const override { return m_position; }
    qint64 bufferPosition() const override { return m_buffer; }
    qint64 duration() const override { return 0; }
    QSize resolution() const override { return QSize(); }
    bool isVideo() const override { return false; }
    // The request is recorded and the position moves to start even when the URL is empty and the
    // call returns false; the state stays as it was until play().
    bool open(const QString &url, const QString &courseId, const QByteArray &key, qint64 start,
              qint64 end, unsigned tolerance) override
    {
        opens.append(Open { url, courseId, key, start, end, tolerance });
        commands << QStringLiteral("open %1 at %2").arg(url).arg(start);
        m_position = start;
        return !url.isEmpty();
    }
    void play() override
    {
        commands << "play";
        setState(Playing);
    }
    // A pause outside Playing is recorded but changes no state and sends no signal; resume() does
    // the same outside Paused.
    void pause() override
    {
        commands << "pause";
        if (m_state == Playing)
            setState(Paused);
    }
    void resume() override
    {
        commands << "resume";
        if (m_state == Paused)
            setState(Playing);
    }
    void stop() override
    {
        commands << "stop";
        setState(Stopped);
    }
    // Moves the position without a line in commands and without positionChanged.
    void setPosition(qint64 ms, unsigned) override { m_position = ms; }
    qint64 endTime() const override { return -1; }
    void preloadMedia(const QString &url, const QString &, const QByteArray &,
                      qint64 start) override
    {
        commands << QStringLiteral("preload %1 at %2").arg(url).arg(start);
    }

    // The medium plays on to the position.
    void reach(qint64 position)
    {
        m_position = position;
        emit positionChanged(position);
    }
    void setPositionQuietly(qint64 position) { m_position = position; }
    void setBuffer(qint64 buffer) { m_buffer = buffer; }

    QStringList commands;
    QList<Open> opens;

private:
    // Emits on every call, even when the state stays the same, so a second play() sends
    // stateChanged(Playing) again.
    void setState(int state)
    {
        m_state = state;
        emit stateChanged(state);
    }

    QPointer<kiv::MediaVideoSurface> m_output;
    int m_status = 0;
    int m_state = Stopped;
    qint64 m_position = 0;
    qint64 m_buffer = 0;
};
