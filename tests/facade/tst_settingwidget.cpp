// The settings panel over a real player: the speed buttons with their relative tolerance, the
// line buttons switching the player's line, the translation switch, and the panel's rows and
// height by the courseware language.
#include "librarytest.h"

#include "bidata.h"
#include "player.h"
#include "playersettings.h"
#include "serviceenvironments.h"
#include "settingwidget.h"
#include "toastlabel.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using kivqplayer::Player;
using kivqplayer::SettingWidget;

// Most tests build a fresh player and panel with makePanel() and then find controls by object
// name. A renamed control makes the lookups return null, so the names used here belong to the
// panel's contract.
class SettingWidgetTest : public LibraryTest
{
    Q_OBJECT

private slots:
    void cleanup();
    void speedAtBuild_data();
    void speedAtBuild();
    void speedButtons();
    void speedRow();
    void lineButtons();
    void translationSwitch_data();
    void translationSwitch();
    void rowsByLanguage_data();
    void rowsByLanguage();
    void closeAsksToHide();

private:
    SettingWidget *makePanel(const QString &settingsJson = QString(), double speed = 1.0);
    QPushButton *speedButton(const QString &text) const;
    QString checkedSpeed() const;
    QStringList toasts() const;

    // One folder serves the players of all tests in the run and is removed when the test object
    // goes.
    QTemporaryDir m_root;
    // The window is handed to both the player and the panel at construction and is the one object
    // cleanup() deletes. m_player and m_panel are valid only after the running test has set them.
    QWidget *m_window = nullptr;
    Player *m_player = nullptr;
    SettingWidget *m_panel = nullptr;
};

// Qt Test calls this after every test and every data row, including failed ones, so no window is
// left over. Resetting the pointer keeps a later call harmless if a test built no window.
void SettingWidgetTest::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

SettingWidget *SettingWidgetTest::makePanel(const QString &settingsJson, double speed)
{
    m_window = new QWidget;
    m_player = new Player(m_root.path(), settingsJson, m_window);
    // The speed must be set before the panel is built, because the panel picks its checked button
    // during construction.
    m_player->setSpeed(speed);
    m_panel = new SettingWidget(m_player, m_window);
    return m_panel;
}

QPushButton *SettingWidgetTest::speedButton(const QString &text) const
{
    // The speed buttons share the object name "normal" and differ only in their text. Callers use
    // the result directly, so the text passed must match a button exactly.
    for (QPushButton *button : m_panel->findChildren<QPushButton *>("normal")) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

QString SettingWidgetTest::checkedSpeed() const
{
    // Joining the texts tests two things at once: no checked button gives an empty string, and two
    // would give something like "1X,2X", which matches no expectation.
    QStringList checked;
    for (QPushButton *button : m_panel->findChildren<QPushButton *>("normal")) {
        if (button->isChecked())
            checked << button->text();
    }
    return checked.join(',');
}

QStringList SettingWidgetTest::toasts() const
{
    // Earlier toasts still in the window are listed too, so the result can be longer than the last
    // action suggests.
    QStringList texts;
    for (kivqbase::ToastLabel *toast : m_window->findChildren<kivqbase::ToastLabel *>())
        texts << toast->text();
    return texts;
}

void SettingWidgetTest::speedAtBuild_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<QString>("checked");

    QTest::newRow("1") << 1.0 << "1X";
    QTest::newRow("0.5") << 0.5 << "0.5X";
    QTest::newRow("2") << 2.0 << "2X";
    // The nearest button is not chosen; a speed without a button leaves none checked.
    QTest::newRow("1.1, no button") << 1.1 << "";
    // These two rows enclose the tolerance. Here the relative difference is about 1.25e-13 and
    // still matches 0.8; in the next row it is about 8e-11 and no longer matches 1.25.
    QTest::newRow("0.8 and a rounding error") << 0.8000000000001 << "0.8X";
    QTest::newRow("1.25 and more than rounding") << 1.2500000001 << "";
}

void SettingWidgetTest::speedAtBuild()
{
    QFETCH(double, speed);
    QFETCH(QString, checked);

    makePanel(QString(), speed);
    QCOMPARE(m_panel->findChildren<QPushButton *>("normal").size(), 6);
    QCOMPARE(checkedSpeed(), checked);
}

void SettingWidgetTest::speedButtons()
{
    makePanel();
    // The speed row starts disabled, and click() on a disabled button does nothing, so without
    // this line no speed would change.
    m_panel->setSpeedEnabled(true);
    QSignalSpy reports(m_player, &Player::reportRequested);
    speedButton("2X")->click();
    QCOMPARE(m_player->speed(), 2.0);
    // A click has to reach both the player's current speed and its settings.
    QCOMPARE(m_player->settings()->speed(), 2.0);
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().at(1).toString(), QString(kivqplayer::BIData::kOnclickSpeed));
    // Clicking the checked button again sends no second report and does not uncheck it.
    speedButton("2X")->click();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(checkedSpeed(), QStringLiteral("2X"));
    speedButton("0.8X")->click();
    QCOMPARE(m_player->speed(), 0.8);
    QCOMPARE(checkedSpeed(), QStringLiteral("0.8X"));

    // A speed without a button keeps the current choice, 0.8X. That differs from building the
    // panel at 1.1, where nothing is checked.
    m_panel->checkSpeed(1.1);
    QCOMPARE(checkedSpeed(), QStringLiteral("0.8X"));
    m_panel->checkSpeed(1.5);
    QCOMPARE(checkedSpeed(), QStringLiteral("1.5X"));
    // The reset moves the check mark to 1X but does not touch the player, which stays at 0.8.
    m_panel->resetSpeedButtons();
    QCOMPARE(checkedSpeed(), QStringLiteral("1X"));
    QCOMPARE(m_player->speed(), 0.8);
}

void SettingWidgetTest::speedRow()
{
    makePanel();
    auto *row = m_panel->findChild<QWidget *>("speed_panel");
    QVERIFY(!row->isEnabled());
    QVERIFY(!speedButton("1X")->isEnabled());
    m_panel->setSpeedEnabled(true);
    for (QPushButton *button : m_panel->findChildren<QPushButton *>("normal"))
        QVERIFY(button->isEnabled());
    m_panel->setSpeedEnabled(false);
    QVERIFY(!speedButton("2X")->isEnabled());
    // Disabling speed is limited to its own row; the line and translation buttons remain usable.
    QVERIFY(m_panel->findChild<QRadioButton *>("url2_btn")->isEnabled());
    QVERIFY(m_panel->findChild<QRadioButton *>("open_translate_btn")->isEnabled());
}

void SettingWidgetTest::lineButtons()
{
    // The stored index counts from zero, so 2 selects the third button.
    makePanel(R"({"playerUrlIndex":2})");
    auto *first = m_panel->findChild<QRadioButton *>("url1_btn");
    auto *second = m_panel->findChild<QRadioButton *>("url2_btn");
    auto *third = m_panel->findChild<QRadioButton *>("url3_btn");
    QVERIFY(third->isChecked() && !first->isChecked() && !second->isChecked());
    QVERIFY(toasts().isEmpty());

    // Choosing the line already in use shows no toast.
    third->click();
    QVERIFY(toasts().isEmpty());
    second->click();
    QCOMPARE(m_player->serviceEnviorments()->currentLineIndex(), 1);
    QCOMPARE(m_player->settings()->serviceLineIndex(), 1);
    // The toast counts lines from one, so index 1 is announced as line2. It is the first toast, so
    // the whole list can be compared.
    QCOMPARE(toasts(), QStringList { "player url has switch to line2." });
    first->click();
    QCOMPARE(m_player->serviceEnviorments()->currentLineIndex(), 0);
    QCOMPARE(m_player->settings()->serviceLineIndex(), 0);
    // The line2 toast may still exist at this point, so the test looks for the new text instead of
    // comparing the list.
    QVERIFY(toasts().contains("player url has switch to line1."));
    QVERIFY(!second->isChecked());
}

void SettingWidgetTest::translationSwitch_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("opened");

    QTest::newRow("opened") << R"({"translationOpened":true})" << true;
    QTest::newRow("closed") << R"({"translationOpened":false})" << false;
}

void SettingWidgetTest::translationSwitch()
{
    QFETCH(QString, json);
    QFETCH(bool, opened);

    makePanel(json);
    auto *open = m_panel->findChild<QRadioButton *>("open_translate_btn");
    auto *close = m_panel->findChild<QRadioButton *>("close_translate_btn");
    QCOMPARE(open->isChecked(), opened);
    QCOMPARE(close->isChecked(), !opened);
    (opened ? close : open)->click();
    // The first click picks the button that is not checked and the second goes back, so both
    // directions are tested from either start.
    QCOMPARE(m_player->settings()->isTranslationOpened(), !opened);
    QCOMPARE(open->isChecked(), !opened);
    (opened ? open : close)->click();
    QCOMPARE(m_player->settings()->isTranslationOpened(), opened);
}

void SettingWidgetTest::rowsByLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("translation");

    // The panel is 45 higher with the translation row: 270 against 225.
    QTest::newRow("English") << "en" << 270 << true;
    QTest::newRow("Italian, no dictionary") << "it" << 225 << false;
    QTest::newRow("no language") << "" << 225 << false;
    // The language is matched as written: "it" drops the row, while "IT" keeps it.
    QTest::newRow("Italian in capitals") << "IT" << 270 << true;
}

void SettingWidgetTest::rowsByLanguage()
{
    QFETCH(QString, lang);
    QFETCH(int, height);
    QFETCH(bool, translation);

    // Built by hand because the language must be set before the panel exists, and makePanel()
    // leaves no room for that step.
    m_window = new QWidget;
    m_player = new Player(m_root.path(), QString(), m_window);
    m_player->setCoursewareLang(lang);
    m_panel = new SettingWidget(m_player, m_window);
    auto *row = m_panel->findChild<QWidget *>("translation_panel");
    QCOMPARE(m_panel->height(), height);
    // The window is never shown, so isVisible() would be false either way. isVisibleTo() tells
    // whether the row would appear if the panel did.
    QCOMPARE(row->isVisibleTo(m_panel), translation);
    m_panel->setTranslationVisible(!translation);
    QCOMPARE(row->isVisibleTo(m_panel), !translation);
    // Switching the row later does not resize the panel; the height stays as chosen at
    // construction.
    QCOMPARE(m_panel->height(), height);
}

void SettingWidgetTest::closeAsksToHide()
{
    makePanel();
    QSignalSpy hide(m_panel, &SettingWidget::hideRequested);
    // The test expects one request per click and leaves the hiding itself to whoever receives the
    // signal.
    m_panel->findChild<QPushButton *>("close")->click();
    QCOMPARE(hide.size(), 1);
}

QTEST_MAIN(SettingWidgetTest)
#include "tst_settingwidget.moc"
