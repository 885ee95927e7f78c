#pragma once

#include "safewatermarkinfo.h"

#include <QPair>
#include <QRect>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace kivqplayer {

// What the stage asks of the player that hosts it: transport commands, the learner and the
// widget package, and where reports go. The player facade implements it. GUI thread only.
class StageHost
{
public:
    virtual ~StageHost() = default;

    virtual void play() = 0;
    // The user pause of the whole courseware (an audio element began to play).
    virtual void pause() = 0;
    virtual void nextPage() = 0;
    virtual void prevPage() = 0;
    virtual void gotoStory(int storyId, int pageId) = 0;
    virtual void restudy() = 0;
    virtual bool isPlaying() const = 0;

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
