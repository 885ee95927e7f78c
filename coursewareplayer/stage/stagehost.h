#pragma once

#include "safewatermarkinfo.h"

#include <QPair>
#include <QRect>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace kivqplayer {

// What the stage asks of the player that hosts it, its only road there: transport commands,
// the learner and the widget package, and where reports go. The player facade implements it.
// GUI thread only.
class StageHost
{
public:
    // Whether a command keeps the page's limits (the rules that hold the learner on a page for
    // a time) or passes them, as the courseware's own triggers and items do.
    enum class Limits { Kept, Passed };

    virtual ~StageHost() = default;

    virtual void play() = 0;
    // The user pause of the whole courseware (an audio element began to play).
    virtual void pause() = 0;
    virtual void nextPage(Limits limits) = 0;
    virtual void prevPage() = 0;
    virtual void gotoStory(int storyId, int pageId, Limits limits) = 0;
    // The page at that index of the current story, from its start, even when it is current.
    virtual void gotoPage(int pageIndex, Limits limits) = 0;
    virtual void restudy() = 0;
    virtual bool isPlaying() const = 0;
    // The story's primary medium, as a trigger or a video element plays or pauses it; the
    // pause is not the user's.
    virtual void playPrimaryMedia(Limits limits) = 0;
    virtual void pausePrimaryMedia(Limits limits) = 0;

    virtual QString userName() const = 0;
    virtual QString userId() const = 0;
    virtual bool isLearned() const = 0;
    // Package name and version of the web widget of a widget type.
    virtual QPair<QString, QString> widgetPackageName(const QString &type) const = 0;
    // Spread over the widgets embedded in element items; empty for none.
    virtual QString viewStyleSheet() const = 0;
    virtual SafeWatermarkInfo safeWatermarkInfo() const = 0;

    // The network state the host was last given (online until it says otherwise), and each
    // change of it, handed to onChange while context lives.
    virtual bool isNetworkOnline() const = 0;
    virtual void watchNetworkState(QObject *context, std::function<void(bool online)> onChange) = 0;
    // The player's top widget (null while there is none) and its client area, in the top
    // widget's coordinates; panels of the items lie over it.
    virtual QWidget *topWidget() const = 0;
    virtual QRect clientRect() const = 0;

    virtual void requestReport(int type, const QString &key, const QString &json) = 0;
};

} // namespace kivqplayer
