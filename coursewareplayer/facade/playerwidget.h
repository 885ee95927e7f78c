#pragma once

#include "kivplayer_sdk_export.h"

#include <QFrame>
#include <QPixmap>
#include <QRect>
#include <QString>

namespace kivqplayer {

class Player;
class PlayerWidgetPrivate;

// The widget a host embeds to show a player: a frame around the player view with its page
// stage, control bar and panels, created by the player only and parented to the host's
// widget. Deleting it through its parent leaves the player working without it. GUI thread
// only.
class KIVPLAYER_SDK_EXPORT PlayerWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(PlayerWidget)

public:
    PlayerWidget(Player *player, QWidget *parent);
    ~PlayerWidget() override;

    // The area left for page content.
    QRect clientRect() const;
    void setCoursewareLang(const QString &lang);
    // A CoursewareView::Mode: courseware, media link with controls, media link without them.
    void setMode(int mode);
    void setControlBarVisible(bool visible);
    void setViewAdaptive(bool adaptive);
    // Percent.
    void setViewScale(int scale);
    void setWatermark(const QString &path);
    void setExtensionLayer(QWidget *layer);
    void setEvaluateVisible(bool visible);
    // The page stage as it is on the screen now.
    QPixmap grabVideo();
    void refresh();
    void setFullScreen(bool fullScreen);

signals:
    void fullScreenChanged(bool full_screen);
    void evaluateRequested();
    void reportRequested(const QString &event_id, const QString &event_json);
    void addNoteRequested(const QString &text);
    void downloadRequested();

private:
    PlayerWidgetPrivate *d;
};

} // namespace kivqplayer
