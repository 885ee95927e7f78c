// A dictionary entry as the popup reads and shows it: the reply's entry read into records,
// the entry view's rows, the pronunciation rows with their kind labels and play buttons, and
// a pronunciation played from the local school service on the media engine with its voice
// animation.
#include "enginemediaplayer.h"
#include "initialize.h"
#include "mediafiles.h"
#include "mediafolder.h"
#include "schoolserver.h"
#include "translateentrywidget.h"
#include "translatentry.h"
#include "translatepronounceitem.h"
#include "translatespeechitem.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using kivqplayer::TranslateEntryWidget;
using kivqplayer::TranslatEntry;
using kivqplayer::TranslatePronounceItem;

namespace {

// The limit for each single wait. It has to exceed the playing time of the test tone, since the
// wait for its end uses it as well.
constexpr int kWaitMs = 4000;
const QString kImages = QStringLiteral(":/kivqplayer/style/images/player/translate/");

// The items of a layout, one word each: "label:<text>", "button", "space:<n>", "stretch",
// "row" for a pronunciation row and "speech" for a part of speech.
QString describe(QLayout *layout)
{
    // Turning a layout into one line lets a test compare order, spacing and missing parts in a
    // single step. An item that is neither a widget nor a spacer, such as a nested layout, adds
    // nothing.
    QStringList items;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        // Widgets are told apart by casts, and any type not recognised counts as "speech". A new
        // kind of widget in these layouts would need its own branch.
        if (QWidget *widget = item->widget()) {
            if (auto *label = qobject_cast<QLabel *>(widget))
                items << "label:" + label->text();
            else if (qobject_cast<QPushButton *>(widget))
                items << "button";
            else if (qobject_cast<TranslatePronounceItem *>(widget))
                items << "row";
            else
                items << "speech";
        } else if (QSpacerItem *spacer = item->spacerItem()) {
            // A stretch expands only along the direction of its layout, so both policies are
            // checked and the function works for rows and columns alike.
            const bool stretch = spacer->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding
                || spacer->sizePolicy().verticalPolicy() == QSizePolicy::Expanding;
            // Fixed spacing has its size in one direction and 0 in the other, so the larger value
            // is the spacing: 5 by 0 in a row gives "space:5".
            items << (stretch ? QStringLiteral("stretch")
                              : QStringLiteral("space:%1")
                                    .arg(qMax(spacer->sizeHint().width(),
                                              spacer->sizeHint().height())));
        }
    }
    return items.join(" | ");
}

QString normalLook()
{
    // The idle look of the play button. Tests compare the whole style sheet as text, so even a
    // changed space in the widget's string has to be repeated here.
    return "QPushButton {border-image: url(" + kImages
        + "voice_normal.png);}QPushButton:hover {border-image: url(" + kImages
        + "voice_hover.png);}";
}

} // namespace

// The first tests check parsing and layout, the later ones play a tone served by m_server. The
// server, the library and the tone file are set up once and shared by all tests.
class TranslateEntryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readsReplyEntries_data();
    void readsReplyEntries();
    void pronunciationRow_data();
    void pronunciationRow();
    void partOfSpeech_data();
    void partOfSpeech();
    void entryView();
    void heightFollowsWidth();
    void playsWithAnimation();
    void secondClickWhilePlayingIsIgnored();
    void failedAudioEndsTheAnimation();
    void nextEntryStopsTheAudio();

private:
    // Needs the server to be listening. That holds in the data functions too, because Qt Test runs
    // initTestCase() before them.
    QString tone() const { return m_server.url("/audio/tone.wav").toString(); }

    // Holds the generated tone and is the folder the server's audio handler reads from.
    QTemporaryDir m_media;
    localschool::SchoolServer m_server;
};

void TranslateEntryTest::initTestCase()
{
    // Switches the standard paths to test locations, and comes before Initialize() so that paths
    // looked up from then on stay away from the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    // Paired with UnInitialize() in cleanupTestCase().
    QVERIFY(kivqplayer::Initialize(QString()));
    QVERIFY(m_server.listen());
    QString error;
    QVERIFY2(localschool::MediaFiles::tone(m_media.filePath("tone.wav"), 550, 1.2, &error),
             qPrintable(error));
    // This path is the only one the test registers. The failure test relies on that when it asks
    // for missing.wav.
    m_server.route("/audio/tone.wav", localschool::MediaFolder::handler(m_media.path(), "/audio/"));
    for (const char *image :
         { "voice_effect1.png", "voice_effect2.png", "voice_normal.png", "voice_hover.png" }) {
        // The other tests compare style sheets as text and would pass with a missing image, so the
        // files are checked here.
        QVERIFY(QFile::exists(kImages + image));
    }
}

void TranslateEntryTest::cleanupTestCase()
{
    kivqplayer::UnInitialize();
}

void TranslateEntryTest::readsReplyEntries_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("id");
    // "type:value:audio" per pronunciation, in the entry's order.
    QTest::addColumn<QStringList>("pronounces");
    // "type=definition,definition" per part of speech.
    QTest::addColumn<QStringList>("speeches");

    // The reply lists type 2 before type 1 and the entry must hold them the other way round,
    // ordered by type. The empty definition is kept, hence the comma after "sea", and a part of
    // speech without definitions stays as well.
    QTest::newRow("whole entry") << QByteArray(R"({"queryWord":"tide","wordLegacyId":77,
        "pronounces":[{"type":2,"value":"gb","audioUrl":"http://a/gb"},{"type":1,"value":"us"}],
        "partOfSpeeches":[{"typeString":"n.","definitions":[{"value":"sea"},{"value":""}]},
                          {"typeString":"v.","definitions":[]}]})")
                                 << "tide" << 77 << QStringList { "1:us:", "2:gb:http://a/gb" }
                                 << QStringList { "n.=sea,", "v.=" };
    // An empty and a missing value both drop the pronunciation, even when it has audio. The last
    // one has a value but no type, so it stays with type 0.
    QTest::newRow("pronunciation without a value")
        << QByteArray(R"({"queryWord":"x","pronounces":[{"type":1,"value":"","audioUrl":"http://a"},
            {"type":3,"audioUrl":"http://b"},{"value":"kept"}]})")
        << "x" << 0 << QStringList { "0:kept:" } << QStringList();
    // A number written as text is not converted, so the id is 0 and not 12.
    QTest::newRow("id not a number") << QByteArray(R"({"queryWord":"y","wordLegacyId":"12"})")
                                     << "y" << 0 << QStringList() << QStringList();
    QTest::newRow("id not whole") << QByteArray(R"({"queryWord":"y","wordLegacyId":1.5})") << "y"
                                  << 0 << QStringList() << QStringList();
    // Anything but an object gives an empty entry.
    QTest::newRow("not an object")
        << QByteArray(R"([1,2])") << "" << 0 << QStringList() << QStringList();
    // Members of the wrong kind count as missing. The single object under pronounces is not taken
    // as a list of one.
    QTest::newRow("members of the wrong kind")
        << QByteArray(R"({"queryWord":5,"pronounces":{"value":"v"},"partOfSpeeches":"n."})") << ""
        << 0 << QStringList() << QStringList();
}

void TranslateEntryTest::readsReplyEntries()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, word);
    QFETCH(int, id);
    QFETCH(QStringList, pronounces);
    QFETCH(QStringList, speeches);

    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Several rows expect an empty entry, which broken test JSON would produce too. This check
    // keeps the two apart.
    QVERIFY(!document.isNull());
    // The array has to reach fromJson() as an array, so that the "not an object" row tests the
    // reader itself.
    const QJsonValue value
        = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    const TranslatEntry entry = TranslatEntry::fromJson(value);
    QCOMPARE(entry.queryWord, word);
    QCOMPARE(entry.wordLegacyId, id);
    QStringList readPronounces;
    // The value and the address are filled in by one arg() call, so a percent sign in the value
    // cannot be taken for the next placeholder.
    for (const kivqplayer::TranslatPronounce &p : entry.pronounces)
        readPronounces << QStringLiteral("%1:%2:%3").arg(p.type).arg(p.value, p.audioUrl);
    QCOMPARE(readPronounces, pronounces);
    QStringList readSpeeches;
    for (const kivqplayer::TranslatPartOfSpeech &s : entry.partOfSpeeches)
        readSpeeches << s.typeString + '=' + QStringList(s.definitions).join(',');
    QCOMPARE(readSpeeches, speeches);
    // No reply here says anything about the notebook, so both flags must start out false.
    QVERIFY(!entry.notebookChecked && !entry.inNotebook);
}

void TranslateEntryTest::pronunciationRow_data()
{
    QTest::addColumn<QString>("audio");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("layout");

    // Only the local school service is ever asked for audio.
    const QString web = tone();
    QTest::newRow("US with audio")
        << web << 1 << "label:US | space:5 | label:[v] | space:6 | button | stretch";
    // Without audio the button goes, and so does the space of 6 in front of it. The value label
    // and the stretch remain.
    QTest::newRow("Pinyin without audio")
        << "" << 3 << "label:Pinyin | space:5 | label:[v] | stretch";
    // Kinds 1 and 12 are the ends of the labelled range. Kinds 0 and 13 lie just outside it and
    // lose both the label and the space of 5 after it.
    QTest::newRow("last kind") << "" << 12 << "label:SoundChange | space:5 | label:[v] | stretch";
    QTest::newRow("kind 0") << web << 0 << "label:[v] | space:6 | button | stretch";
    QTest::newRow("kind 13") << "" << 13 << "label:[v] | stretch";
    // The scheme is compared without regard to case, so an address in capitals still gets a
    // button.
    QTest::newRow("http in capitals")
        << web.toUpper() << 2 << "label:GB | space:5 | label:[v] | space:6 | button | stretch";
    // From here on the addresses are not empty but get no button: a local file, a relative path,
    // another scheme, inline data and an http address without a host.
    QTest::newRow("local file") << "file:///etc/passwd" << 1
                                << "label:US | space:5 | label:[v] | stretch";
    QTest::newRow("relative") << "a.mp3" << 1 << "label:US | space:5 | label:[v] | stretch";
    QTest::newRow("ftp") << "ftp://127.0.0.1/a.mp3" << 1
                         << "label:US | space:5 | label:[v] | stretch";
    QTest::newRow("data") << "data:audio/wav;base64,AAAA" << 1
                          << "label:US | space:5 | label:[v] | stretch";
    QTest::newRow("no host") << "http:///a.mp3" << 1 << "label:US | space:5 | label:[v] | stretch";
}

void TranslateEntryTest::pronunciationRow()
{
    QFETCH(QString, audio);
    QFETCH(int, type);
    QFETCH(QString, layout);

    TranslatePronounceItem row(audio, "v", type);
    QCOMPARE(describe(row.layout()), layout);
    // Rows without usable audio have no button, so these checks are skipped for them.
    if (QPushButton *button = row.findChild<QPushButton *>("pronounce")) {
        QVERIFY(button->isFlat());
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->isDefault());
    }
    // Without a button the row has nothing to play.
    row.playAudio();
    // The player is created by playAudio() as a child of the row, and only if there is a button.
    // Searching for it shows whether playing was really attempted.
    QCOMPARE(row.findChild<kiv::EngineMediaPlayer *>() != nullptr, layout.contains("button"));
}

void TranslateEntryTest::partOfSpeech_data()
{
    QTest::addColumn<QStringList>("definitions");

    QTest::newRow("three definitions") << QStringList { "one", "two", "three" };
    // The definition is put into the paragraph as it stands, without escaping, so its tags format
    // the text.
    QTest::newRow("markup takes effect") << QStringList { "the <b>top</b>" };
    QTest::newRow("empty definition kept") << QStringList { "" };
    // With no definitions the block is empty; even the type label is absent, because that label
    // comes with a definition.
    QTest::newRow("none") << QStringList();
}

void TranslateEntryTest::partOfSpeech()
{
    QFETCH(QStringList, definitions);

    kivqplayer::TranslateSpeechItem block("adj.", definitions);
    const auto types = block.findChildren<QLabel *>("type");
    const auto values = block.findChildren<QLabel *>("value");
    // The type label is repeated for each definition instead of standing once above them: three
    // definitions give three "adj." labels and three items in the layout.
    QCOMPARE(types.size(), definitions.size());
    QCOMPARE(values.size(), definitions.size());
    QCOMPARE(block.layout()->count(), definitions.size());
    for (int i = 0; i < definitions.size(); ++i) {
        QCOMPARE(types.at(i)->text(), QStringLiteral("adj."));
        QCOMPARE(values.at(i)->textFormat(), Qt::RichText);
        QCOMPARE(values.at(i)->text(),
                 QStringLiteral("<p style='line-height:115%;'>%1</p>").arg(definitions.at(i)));
        QVERIFY(values.at(i)->wordWrap());
    }
}

void TranslateEntryTest::entryView()
{
    TranslateEntryWidget view;
    // Shown so that isVisible() on the rows below means something.
    view.show();
    TranslatEntry empty;
    view.setEntry(empty);
    // An empty entry still has the space of 8 and the stretch, unlike clear(), which leaves
    // nothing.
    QCOMPARE(describe(view.layout()), QStringLiteral("space:8 | stretch"));

    TranslatEntry entry;
    // The fields are in the order audio address, type, value. The second pronunciation has no
    // address and still gets a row, just without a button.
    entry.pronounces = { { tone(), 1, "us" }, { QString(), 3, "pin" } };
    entry.partOfSpeeches = { { "n.", { "a" } }, { "v.", { "b", "c" } } };
    view.setEntry(entry);
    QCOMPARE(describe(view.layout()),
             QStringLiteral("row | row | space:8 | speech | speech | stretch"));
    const auto rows = view.findChildren<TranslatePronounceItem *>();
    // A guarded pointer, because the row is to be destroyed while the test still watches it.
    QPointer<TranslatePronounceItem> first(rows.first());
    QVERIFY(first->isVisible());

    view.setEntry(empty);
    QCOMPARE(describe(view.layout()), QStringLiteral("space:8 | stretch"));
    // The old row disappears from view at once but is deleted later, so the object must still
    // exist here. QTRY_VERIFY then runs the event loop until the deletion has happened.
    QVERIFY(first && !first->isVisible());
    QTRY_VERIFY(!first);
    view.clear();
    QCOMPARE(view.layout()->count(), 0);
}

void TranslateEntryTest::heightFollowsWidth()
{
    TranslateEntryWidget view;
    TranslatEntry entry;
    // The text is 60 words long, enough to need more lines at a width of 120 than at 600.
    entry.partOfSpeeches = { { "n.", { QString("word ").repeated(60) } } };
    view.setEntry(entry);
    // Without this flag a layout would not ask for the height at a given width, and wrapped
    // definitions could be cut off.
    QVERIFY(view.hasHeightForWidth());
    QVERIFY(view.heightForWidth(120) > view.heightForWidth(600));
}

void TranslateEntryTest::playsWithAnimation()
{
    TranslatePronounceItem row(tone(), "v", 1);
    auto *button = row.findChild<QPushButton *>("pronounce");
    // The click creates the player before it returns, which is why it can be found on the next
    // line.
    button->click();
    auto *player = row.findChild<kiv::EngineMediaPlayer *>();
    QVERIFY(player);
    QSignalSpy finished(player, &kiv::EngineMediaPlayer::finished);
    QTRY_COMPARE_WITH_TIMEOUT(player->state(), int(kiv::EngineMediaPlayer::Playing), kWaitMs);
    // Waiting for the first image and then the second shows that the animation is running and not
    // stuck on one frame. The frames alternate during playback, so both waits must succeed before
    // the tone ends.
    QTRY_COMPARE_WITH_TIMEOUT(button->styleSheet(),
                              "border-image: url(" + kImages + "voice_effect1.png)", kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(button->styleSheet(),
                              "border-image: url(" + kImages + "voice_effect2.png)", kWaitMs);
    QVERIFY(finished.wait(kWaitMs));
    // The end of the tone has to stop the animation and restore the idle look.
    QCOMPARE(button->styleSheet(), normalLook());
    // The finished audio is released, so the player no longer holds a medium.
    QCOMPARE(player->mediaStatus(), int(kiv::EngineMediaPlayer::NoMedia));

    // Idle again: the next click plays from the start.
    button->click();
    QTRY_COMPARE_WITH_TIMEOUT(player->state(), int(kiv::EngineMediaPlayer::Playing), kWaitMs);
    // The look is compared right after this call with no event loop in between, so stopAudio()
    // must restore it directly.
    row.stopAudio();
    QCOMPARE(button->styleSheet(), normalLook());
}

void TranslateEntryTest::secondClickWhilePlayingIsIgnored()
{
    TranslatePronounceItem row(tone(), "v", 1);
    auto *button = row.findChild<QPushButton *>("pronounce");
    button->click();
    auto *player = row.findChild<kiv::EngineMediaPlayer *>();
    // Attached after the first click, so it records just what happens from then on. A restart
    // would pass through NoMedia and be caught.
    QSignalSpy statuses(player, &kiv::EngineMediaPlayer::mediaStatusChanged);
    button->click();
    QVERIFY(!statuses.contains(QVariantList { int(kiv::EngineMediaPlayer::NoMedia) }));
    // The second click must not add a player next to the first.
    QCOMPARE(row.findChildren<kiv::EngineMediaPlayer *>().size(), 1);
    // The first playback still has to start, which shows that the ignored click did not cancel it.
    QTRY_COMPARE_WITH_TIMEOUT(player->state(), int(kiv::EngineMediaPlayer::Playing), kWaitMs);
}

void TranslateEntryTest::failedAudioEndsTheAnimation()
{
    // The address is well formed, so the row gets its button and the failure appears only when the
    // audio is fetched.
    TranslatePronounceItem row(m_server.url("/audio/missing.wav").toString(), "v", 1);
    auto *button = row.findChild<QPushButton *>("pronounce");
    button->click();
    auto *player = row.findChild<kiv::EngineMediaPlayer *>();
    QSignalSpy error(player, &kiv::EngineMediaPlayer::error);
    // The spy is attached after the click, so this counts on the error arriving later through the
    // event loop.
    QVERIFY(error.wait(kWaitMs));
    QCOMPARE(button->styleSheet(), normalLook());
    // No animation runs on: a click starts it again.
    button->click();
    // wait() needs a new error and does not count the earlier one. If the row still thought it was
    // playing, the click would be ignored and this would time out.
    QVERIFY(error.wait(kWaitMs));
}

void TranslateEntryTest::nextEntryStopsTheAudio()
{
    TranslateEntryWidget view;
    view.show();
    TranslatEntry entry;
    entry.pronounces = { { tone(), 1, "us" } };
    view.setEntry(entry);
    view.findChild<QPushButton *>("pronounce")->click();
    // Guarded, because the player goes away together with its row.
    QPointer<kiv::EngineMediaPlayer> player(view.findChild<kiv::EngineMediaPlayer *>());
    QTRY_COMPARE_WITH_TIMEOUT(player->state(), int(kiv::EngineMediaPlayer::Playing), kWaitMs);
    view.setEntry(TranslatEntry());
    // The sound must stop within setEntry(), while the old row is still waiting to be deleted.
    // Leaving it to the deletion would let the old word play on under the new entry.
    QCOMPARE(player->state(), int(kiv::EngineMediaPlayer::Stopped));
    QTRY_VERIFY(!player);
}

// Widgets and style sheets need a full application object, so this is not the guiless variant.
QTEST_MAIN(TranslateEntryTest)
#include "tst_translateentry.moc"
