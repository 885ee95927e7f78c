#pragma once

#include <QMetaType>
#include <QVariant>

namespace kivqplayer {

// One interaction or media event of an element or a layer on the stage. Items raise it through
// the page scene's eventTriggered; the page view hands it to the trigger engine and re-emits it
// queued, which is why it is a registered value type.
struct Event
{
    enum Type {
        Press = 0,
        Release = 1,
        Click = 2,
        HoverEnter = 3,
        HoverLeave = 4,
        DragRelease = 5,
        DragOver = 7,
        AcceptDrop = 8,
        Drop = 9,
        AudioBegan = 11,
        VideoBegan = 12,
        ContinueStory = 13,
        InputFocusIn = 19,
        InputFocusOut = 20,
        Checked = 22,
        Unchecked = 23,
        MediaPlaying = 24,
        MediaStopped = 25,
        MediaEnded = 26,
        RecordingBegan = 27,
        ResultClosed = 28,
        SetState = 29,
        LayerShown = 30,
        LayerHidden = 31,
    };

    int type = Click;
    int pageId = 0;
    // For layer events (30, 31) both ids are the layer's.
    int layerId = 0;
    int elementId = 0;
    // For a drag release the id of the drop target element, 0 when none.
    int argument = 0;
    // For a drag release the item's position at the press, for 29 the state name.
    QVariant value;

    // Registers "kivqplayer::Event" and the alias "Event" the signal signatures use; harmless
    // when repeated.
    static int registerMetaType();
};

} // namespace kivqplayer

Q_DECLARE_METATYPE(kivqplayer::Event)
