/*
 * Turns the signals of a line media player into an ordered list of short texts and a separate list
 * of positions, so that a test can wait for an event or print what happened. Recording starts in
 * the constructor, so it has to be created before the call whose signals matter.
 */
#pragma once

#include "abstractlinemediaplayer.h"

#include <QObject>
#include <QStringList>

#include <algorithm>

// Writes down, in order, what a player says: "status 2", "state 0", "begin", "end play",
// "finished", "error 7", "other". Positions are kept apart, as their number depends on timing.
class PlayerSignals : public QObject
{
    Q_OBJECT

public:
    // Passing this as the context ends the connections when the recorder is destroyed, so the
    // lambdas never write to a dead object, even if the player lives on.
    explicit PlayerSignals(kiv::AbstractLineMediaPlayer *player)
    {
        using P = kiv::AbstractLineMediaPlayer;
        connect(player, &P::mediaStatusChanged, this,
                [this](int status) { said(QStringLiteral("status %1").arg(status)); });
        connect(player, &P::stateChanged, this,
                [this](int state) { said(QStringLiteral("state %1").arg(state)); });
        connect(player, &P::beginToPlay, this, [this] { said(QStringLiteral("begin")); });
        connect(player, &P::endPlay, this, [this] { said(QStringLiteral("end play")); });
        connect(player, &P::finished, this, [this] { said(QStringLiteral("finished")); });
        connect(player, &P::error, this,
                [this](int code) { said(QStringLiteral("error %1").arg(code)); });
        connect(player, &P::otherBeginToPlay, this, [this] { said(QStringLiteral("other")); });
        connect(player, &P::positionChanged, this, [this](qlonglong ms) { positions.append(ms); });
    }

    // Compares whole entries, so a status needs its number: "status 2" matches, "status" does not.
    bool saw(const QString &what) const { return log.contains(what); }
    bool saidError() const
    {
        // Matches by prefix, because the entry ends with the error code.
        return std::any_of(log.begin(), log.end(),
                           [](const QString &said) { return said.startsWith("error"); });
    }
    // Forgets the past but stays connected, so one recorder can serve several runs.
    void clear()
    {
        log.clear();
        positions.clear();
    }

    QStringList log;
    QList<qlonglong> positions;

private:
    void said(const QString &what) { log.append(what); }
};
