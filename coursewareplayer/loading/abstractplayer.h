#pragma once

class QWidget;

namespace kivqplayer {

class PlayerSettings;

// What the courseware loader asks of its player: the settings record it fills from a loaded
// content and the view its notices appear over. The player facade implements it. GUI thread.
class AbstractPlayer
{
public:
    virtual ~AbstractPlayer() = default;

    // Owned by the player; never null.
    virtual PlayerSettings *settings() = 0;
    // The player's top widget; null once it has been deleted.
    virtual QWidget *view() const = 0;
};

} // namespace kivqplayer
