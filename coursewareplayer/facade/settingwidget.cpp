/*
 * Builds a card of three panels, for speed, service line and translation, and turns clicks on them
 * into calls on the player or its settings. The constructor stacks the panels in one column. Each
 * build method reads the current value from the player and checks the matching button, and the
 * signals are chosen or connected so that this first check changes nothing. Later calls from an
 * owner move the speed mark, enable the speed panel or show the translation panel.
 */
#include "settingwidget.h"

#include "player.h"
#include "playersettings.h"
#include "serviceenvironments.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kivqplayer {

namespace {

// The two tables run in parallel and m_speedButtons is filled in the same order, so a new speed
// goes into both at the same place, and kNormalSpeed has to keep pointing at 1.0.
constexpr double kSpeeds[] = { 0.5, 0.8, 1.0, 1.25, 1.5, 2.0 };
const char *const kSpeedTexts[] = { "0.5X", "0.8X", "1X", "1.25X", "1.5X", "2X" };
constexpr int kNormalSpeed = 2;
constexpr int kHeight = 270;
constexpr int kHeightWithoutTranslation = 225;

// Gives parent its layout at once, so that widgets added to the row become children of parent. The
// parent must not have a layout yet.
QHBoxLayout *row(QWidget *parent, int left, int top, int right, int bottom, int spacing)
{
    auto *layout = new QHBoxLayout(parent);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(spacing);
    return layout;
}

// The button is made without a parent. The group keeps its id and makes the choice exclusive but
// does not own it; ownership comes with the layout it is added to.
QRadioButton *radio(const QString &name, const QString &text, QButtonGroup *group, int id)
{
    auto *button = new QRadioButton(text);
    button->setObjectName(name);
    group->addButton(button, id);
    return button;
}

} // namespace

SettingWidget::SettingWidget(Player *player, QWidget *parent)
    : FloatWidget(parent)
    , m_player(player)
{
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("valid_area"));
    auto *outer = row(this, 0, 0, 0, 0, 0);
    outer->addStretch();
    outer->addWidget(card);

    auto *close = new QPushButton(card);
    close->setObjectName(QStringLiteral("close"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, &SettingWidget::hideRequested);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 12, 0, 12);
    top->setSpacing(0);
    top->addStretch();
    top->addWidget(close);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(15, 5, 15, 0);
    column->setSpacing(10);
    column->addLayout(top);
    column->addSpacing(6);
    column->addWidget(buildSpeedPanel());
    column->addSpacing(10);
    column->addWidget(buildLinePanel());
    column->addSpacing(2);
    column->addWidget(buildTranslationPanel());
    column->addStretch();

    const bool languageValid = player->settings()->isCoursewareLangValid();
    // This has to come after the panel has joined the card's column: made visible while it has no
    // parent, it would open as a window of its own.
    m_translationPanel->setVisible(languageValid);
    setFixedHeight(languageValid ? kHeight : kHeightWithoutTranslation);
}

QWidget *SettingWidget::buildSpeedPanel()
{
    m_speedPanel = new QWidget;
    m_speedPanel->setObjectName(QStringLiteral("speed_panel"));
    // The speeds cannot be clicked until setSpeedEnabled(true) is called.
    m_speedPanel->setEnabled(false);
    auto *title = new QLabel(tr("Speed"));
    title->setObjectName(QStringLiteral("speed_title"));
    auto *titleColumn = new QVBoxLayout;
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(0);
    titleColumn->addWidget(title);
    titleColumn->addStretch();

    auto *group = new QButtonGroup(this);
    QHBoxLayout *rows[2];
    auto *buttonColumn = new QVBoxLayout;
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    buttonColumn->setSpacing(13);
    for (QHBoxLayout *&line : rows) {
        line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(16);
        buttonColumn->addLayout(line);
    }
    for (int i = 0; i < int(std::size(kSpeeds)); ++i) {
        auto *button = new QPushButton(QString::fromLatin1(kSpeedTexts[i]));
        button->setObjectName(QStringLiteral("normal"));
        button->setFlat(true);
        button->setCheckable(true);
        group->addButton(button);
        // Three buttons to a row: indexes 0 to 2 (0.5X, 0.8X, 1X) give row 0, and 3 to 5 give row
        // 1. A seventh speed would give row 2 and run past the array.
        rows[i / 3]->addWidget(button);
        const double speed = kSpeeds[i];
        // clicked follows a click and not setChecked, so checkSpeed and resetSpeedButtons move the
        // mark without sending a speed back to the player.
        connect(button, &QPushButton::clicked, this, [this, speed] { m_player->setSpeed(speed); });
        m_speedButtons.append(button);
    }
    checkSpeed(m_player->speed());

    auto *layout = row(m_speedPanel, 30, 0, 75, 0, 30);
    layout->addLayout(titleColumn);
    layout->addLayout(buttonColumn);
    layout->addStretch();
    return m_speedPanel;
}

QWidget *SettingWidget::buildLinePanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("play_url_panel"));
    auto *label = new QLabel(tr("Play Urls"));
    label->setObjectName(QStringLiteral("play_url_label"));
    auto *group = new QButtonGroup(this);
    auto *layout = row(panel, 30, 5, 30, 5, 30);
    layout->addWidget(label);
    layout->addSpacing(5);
    layout->addWidget(radio(QStringLiteral("url1_btn"), tr("Url1"), group, 0));
    layout->addSpacing(10);
    layout->addWidget(radio(QStringLiteral("url2_btn"), tr("Url2"), group, 1));
    layout->addSpacing(10);
    layout->addWidget(radio(QStringLiteral("url3_btn"), tr("Url3"), group, 2));
    layout->addStretch();
    // The ids 0 to 2 double as line indexes. For an index outside them button() returns null, and
    // the panel starts with no line chosen.
    if (QAbstractButton *current
        = group->button(m_player->serviceEnviorments()->currentLineIndex()))
        current->setChecked(true);
    // Connected after the first check, so that building the panel switches nothing.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            m_player->switchServiceLineIndex(id);
    });
    return panel;
}

QWidget *SettingWidget::buildTranslationPanel()
{
    m_translationPanel = new QWidget;
    m_translationPanel->setObjectName(QStringLiteral("translation_panel"));
    auto *label = new QLabel(tr("Translate"));
    label->setObjectName(QStringLiteral("translate_label"));
    auto *group = new QButtonGroup(this);
    QRadioButton *open
        = radio(QStringLiteral("open_translate_btn"), tr("open translate"), group, 0);
    QRadioButton *close
        = radio(QStringLiteral("close_translate_btn"), tr("close translate"), group, 1);
    (m_player->settings()->isTranslationOpened() ? open : close)->setChecked(true);
    // The group is exclusive, so choosing close unchecks open, and this one connection hears both
    // choices: true for open, false for close. It is made after the first check, so building the
    // panel does not write the setting back.
    connect(open, &QRadioButton::toggled, this,
            [this](bool checked) { m_player->settings()->setTranslationOpened(checked); });
    auto *layout = row(m_translationPanel, 30, 5, 30, 5, 30);
    layout->addWidget(label);
    layout->addSpacing(10);
    layout->addWidget(open);
    layout->addSpacing(20);
    layout->addWidget(close);
    layout->addStretch();
    return m_translationPanel;
}

void SettingWidget::checkSpeed(double speed)
{
    // An exclusive group refuses to uncheck its checked button, so the false calls do not clear
    // the mark. Going from 1X to 1.5X, checking index 4 is what makes the group release index 2.
    for (int i = 0; i < m_speedButtons.size(); ++i)
        m_speedButtons.at(i)->setChecked(qFuzzyCompare(speed, kSpeeds[i]));
}

void SettingWidget::setSpeedEnabled(bool enabled)
{
    m_speedPanel->setEnabled(enabled);
}

void SettingWidget::resetSpeedButtons()
{
    // The group releases the former button. The player's own speed is not touched here, so a
    // caller that wants it back at 1.0 sets it separately.
    m_speedButtons.at(kNormalSpeed)->setChecked(true);
}

void SettingWidget::setTranslationVisible(bool visible)
{
    m_translationPanel->setVisible(visible);
}

} // namespace kivqplayer
