#pragma once

#include "floatwidget.h"

#include <QList>

class QButtonGroup;
class QPushButton;
class QWidget;

namespace kivqplayer {

class Player;

// The settings panel: playback speed, service line and the dictionary switch. Each control
// acts on the player and its settings record at once; the panel keeps no settings of its own
// and reads the current ones only when it is built. Object names are the style sheet's
// selectors. GUI thread only.
class SettingWidget : public FloatWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(SettingWidget)

public:
    SettingWidget(Player *player, QWidget *parent = nullptr);

    // Checks the speed button within a relative 1e-12 of speed; none matching keeps the
    // current choice.
    void checkSpeed(double speed);
    void setSpeedEnabled(bool enabled);
    void resetSpeedButtons();
    // Leaves the panel's height as it was built.
    void setTranslationVisible(bool visible);

signals:
    void hideRequested();

private:
    QWidget *buildSpeedPanel();
    QWidget *buildLinePanel();
    QWidget *buildTranslationPanel();

    Player *m_player;
    QWidget *m_speedPanel = nullptr;
    QWidget *m_translationPanel = nullptr;
    QList<QPushButton *> m_speedButtons;
};

} // namespace kivqplayer
