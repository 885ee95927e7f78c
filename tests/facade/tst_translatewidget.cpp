// The dictionary popup against the local dictionary and notebook service: lookups in the
// dictionary's languages, entries one at a time with one notebook check each, adding words,
// the links caught on their way to the system browser, the messages of failures, replies
// that are no longer awaited, and a pronunciation played on the media engine.
#include "dictionaryfixture.h"

#include "enginemediaplayer.h"
#include "initialize.h"
#include "loading/requesttransport.h"
#include "logstream.h"
#include "player_p.h"
#include "playersettings.h"
#include "serviceanswer.h"
#include "toastlabel.h"
#include "translatepronounceitem.h"
#include "translatewidget.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using kivqplayer::TranslateWidget;
using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

// Drives a popup by its public calls and its own buttons, while the fixture's service answers what
// the player's transport sends. QtTest runs init() and cleanup() around each test and each data
// row, so every row starts with a new service, player and popup. A test acts, then waits in one of
// three ways: lookUp() for the popup to show, delivered() for a number of finished replies, or a
// QTRY macro for a widget's state. Single replies are replaced through replyOn(), and opened links
// end in m_catcher, which serves the whole run.
const QStringList kSchemes { "http", "https", "file", "ftp", "javascript", "data" };
const QByteArray kCheckPath = "/dict/notebookweb/isexistword";
const QByteArray kAddPath = "/dict/notebookweb/addprogress";

// Every link meant for the system browser, whatever its scheme.
class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    // In the order of opening. The catcher outlives the popups, so init() empties the list before
    // each row.
    QList<QUrl> links;

public slots:
    // QDesktopServices finds this slot by the name "open" given in initTestCase(), so a rename
    // must be made there too.
    void open(const QUrl &url) { links.append(url); }
};

// The library's log lines, from whichever thread writes them.
class LogLines
{
public:
    // The handler captures this, so the destructor installs an empty one before the mutex and the
    // lines are gone.
    LogLines()
    {
        kivqbase::installLogHandler(kivqbase::LogHandler([this](int, const QString &text) {
            QMutexLocker lock(&m_mutex);
            m_lines.append(text);
        }));
    }
    ~LogLines() { kivqbase::installLogHandler(kivqbase::LogHandler()); }

    // Returns a joined copy made under the lock, so the caller searches text that no other thread
    // is still writing.
    QString all()
    {
        QMutexLocker lock(&m_mutex);
        return m_lines.join('\n');
    }

private:
    QMutex m_mutex;
    QStringList m_lines;
};

// The path must match exactly; other requests keep their honest reply. With kAddPath and a drop,
// for example, the lookup and the notebook check still succeed and only the adding fails. Both
// arguments are captured by value, so temporaries may be passed.
localschool::DictionaryService::Tamper replyOn(const QByteArray &path, const ScriptedReply &reply)
{
    return [path, reply](const RecordedRequest &request, const ScriptedReply &honest) {
        return request.path == path ? reply : honest;
    };
}

} // namespace

class TranslateWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void emptyTextSendsNothing();
    void showsEntriesOneAtATime();
    void notebookCheck_data();
    void notebookCheck();
    void addWord_data();
    void addWord();
    void notebookTokenStaysOutOfTheLog();
    void languageCodes_data();
    void languageCodes();
    void findWordLink_data();
    void findWordLink();
    void onlyWebLinksReachTheDesktop_data();
    void onlyWebLinksReachTheDesktop();
    void messages_data();
    void messages();
    void repliesNoLongerAwaitedAreDropped();
    void hidingCancelsTheLookup();
    void pronunciationPlaysUntilHidden();

private:
    // init() calls this without a base. A test that needs another one calls it again, which
    // replaces the popup already made.
    void makePopup(const QByteArray &siteBase = QByteArray());
    // The name is the widget's object name. findChild() gives null for a name or type that does
    // not fit, and the helpers below use the pointer at once.
    template<typename T> T *child(const char *name) const
    {
        return m_popup->findChild<T *>(QString::fromLatin1(name));
    }
    // Asks whether the widget would be visible if the popup were, so the parts can be checked
    // while the popup itself is hidden.
    bool shows(const char *name) const { return child<QWidget>(name)->isVisibleTo(m_popup); }
    QString title() const { return child<QLabel>("title_text")->text(); }
    QString message() const { return child<QLabel>("err_text")->text(); }
    // Gives an empty string while there is no toast, so a test can start polling before one
    // appears.
    QString toast() const
    {
        const auto toasts = m_popup->findChildren<kivqbase::ToastLabel *>();
        return toasts.isEmpty() ? QString() : toasts.last()->text();
    }
    // The lookup of text, answered and shown.
    bool lookUp(const QString &text);
    // Waits until the transport has finished that many replies in all and handed them over.
    bool delivered(int replies);

    // This and the pointers below are set together by makePopup() and are usable only until
    // cleanup().
    DictionaryFixture *m_dict = nullptr;
    QWidget *m_window = nullptr;
    QWidget *m_playerParent = nullptr;
    kivqplayer::Player *m_player = nullptr;
    TranslateWidget *m_popup = nullptr;
    // Counts from the making of the popup, not from the last wait.
    QSignalSpy *m_finished = nullptr;
    LinkCatcher m_catcher;
};

void TranslateWidgetTest::initTestCase()
{
    // Comes before Initialize(), so that standard paths asked for from then on are test locations
    // and not the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(kivqplayer::Initialize(QString()));
    // QSignalSpy can record the argument of finished() only if its type is registered.
    qRegisterMetaType<QNetworkReply *>();
    // The schemes that must never be opened are registered too: a link that slips through is then
    // recorded and fails the test instead of starting a program on the machine.
    for (const QString &scheme : kSchemes)
        QDesktopServices::setUrlHandler(scheme, &m_catcher, "open");
}

void TranslateWidgetTest::cleanupTestCase()
{
    // The catcher is a member of the test object, so the handlers are taken away while it still
    // exists.
    for (const QString &scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
    kivqplayer::UnInitialize();
}

void TranslateWidgetTest::init()
{
    m_catcher.links.clear();
    makePopup();
}

void TranslateWidgetTest::makePopup(const QByteArray &siteBase)
{
    // Frees the popup of an earlier call in the same row. After an ordinary cleanup() the pointers
    // are null and this does nothing.
    cleanup();
    m_dict = new DictionaryFixture(siteBase);
    // The player's own widgets stay off the screen: the popup is all that is shown.
    m_window = new QWidget;
    m_window->resize(800, 600);
    // A child widget counts as visible only while its ancestors are shown, and lookUp() waits for
    // isVisible().
    m_window->show();
    m_playerParent = new QWidget;
    m_player = m_dict->makePlayer(m_playerParent);
    // The popup and the spy must share this one transport, or delivered() would count replies that
    // are not the popup's.
    kivqplayer::RequestTransport *transport = kivqplayer::PlayerPrivate::get(m_player)->transport;
    m_popup = new TranslateWidget(m_player, transport, m_window);
    m_popup->resize(286, 216);
    m_finished
        = new QSignalSpy(transport->networkAccessManager(), &QNetworkAccessManager::finished);
}

void TranslateWidgetTest::cleanup()
{
    // The popup goes before its window, since a deleted child leaves its parent and is not deleted
    // twice, and before the player it was given. The fixture, which made the player and answers
    // its requests, goes last. Setting each pointer to null lets this run twice in a row.
    delete m_finished;
    m_finished = nullptr;
    delete m_popup;
    m_popup = nullptr;
    delete m_window;
    m_window = nullptr;
    delete m_playerParent;
    m_playerParent = nullptr;
    delete m_dict;
    m_dict = nullptr;
}

// False means that the popup did not show in time. A popup that is still visible could end the
// wait before the new answer, so the tests hide it between two lookups.
bool TranslateWidgetTest::lookUp(const QString &text)
{
    m_popup->translate(text);
    return QTest::qWaitFor([this] { return m_popup->isVisible(); }, DictionaryFixture::kWaitMs);
}

// The number is a total since makePopup(): 2 after one lookup and its notebook check, 4 after a
// second such pair.
bool TranslateWidgetTest::delivered(int replies)
{
    // More replies than asked for also end the wait, so a repeated request does not make it fail.
    if (!QTest::qWaitFor([this, replies] { return m_finished->count() >= replies; },
                         DictionaryFixture::kWaitMs)) {
        return false;
    }
    // The transport posts each reply to its receiver as the network reply finishes.
    QCoreApplication::sendPostedEvents();
    return true;
}

void TranslateWidgetTest::emptyTextSendsNothing()
{
    // Fills the popup first, so that the checks below show old entries being cleared and not
    // merely a popup that was never used.
    QVERIFY(lookUp("lantern"));
    m_popup->hide();
    m_popup->translate(QString());
    QVERIFY(!m_popup->isVisible());
    QVERIFY(!shows("area"));
    QVERIFY(shows("err_text"));
    QVERIFY(message().isEmpty());
    // The one request is that for "lantern"; the empty text added none.
    QCOMPARE(m_dict->requestsTo("/dict/v10/quick/en/cn").size(), 1);
}

void TranslateWidgetTest::showsEntriesOneAtATime()
{
    // These are the ids of the three entries found for "lantern". With all of them in the
    // notebook, each answered check shows itself as "View Word".
    for (int id : { 101, 102, 103 })
        m_dict->dictionary->addToNotebook(DictionaryFixture::kToken, id);
    QVERIFY(lookUp("lantern"));
    QCOMPARE(title(), QStringLiteral("lantern"));
    QVERIFY(!shows("previous"));
    QVERIFY(shows("next"));
    QVERIFY(shows("area"));
    QVERIFY(!shows("err_text"));
    // Each entry's check, answered "in the notebook", turns "Add Word" into "View Word".
    QTRY_VERIFY_WITH_TIMEOUT(shows("view_word") && !shows("add_word"), DictionaryFixture::kWaitMs);

    // The button is hidden on the first entry, so the slot is called directly: it must stay on
    // that entry and not step below it.
    m_popup->onPreviousClicked();
    QCOMPARE(title(), QStringLiteral("lantern"));
    child<QPushButton>("next")->click();
    QCOMPARE(title(), QStringLiteral("lanterns"));
    QVERIFY(shows("previous") && shows("next"));
    // The check has to be answered before moving on, because the way back below relies on a
    // remembered answer.
    QTRY_VERIFY_WITH_TIMEOUT(shows("view_word"), DictionaryFixture::kWaitMs);
    // Opened on the second entry, so the link at the end must name "lanterns" and not the word
    // looked up.
    child<QPushButton>("find_word")->click();
    child<QPushButton>("next")->click();
    QCOMPARE(title(), QStringLiteral("lanternfish"));
    QVERIFY(shows("previous") && !shows("next"));
    QTRY_VERIFY_WITH_TIMEOUT(shows("view_word"), DictionaryFixture::kWaitMs);
    // The same limit at the other end: the third entry is the last.
    m_popup->onNextClicked();
    QCOMPARE(title(), QStringLiteral("lanternfish"));

    // Back to entries already answered: their state at once, and no second check (a sent
    // one would have taken a number of the transport's counter).
    const int seq = kivqplayer::RequestTransport::getNextSeq();
    // Asking for the counter takes a number itself. With seq at 40, say, the next call gives 41 if
    // nothing was sent between, and 42 if one check was.
    child<QPushButton>("previous")->click();
    QVERIFY(shows("view_word") && !shows("add_word"));
    child<QPushButton>("previous")->click();
    QVERIFY(!shows("previous") && shows("next"));
    QVERIFY(shows("view_word"));
    QCOMPARE(kivqplayer::RequestTransport::getNextSeq(), seq + 1);
    const QList<RecordedRequest> checks = m_dict->requestsTo(kCheckPath);
    QCOMPARE(checks.size(), 3);
    // The checks arrived in the order in which the entries were first shown, so index 0 belongs to
    // 101 and index 2 to 103.
    for (int i = 0; i < checks.size(); ++i) {
        const QJsonObject body = QJsonDocument::fromJson(checks.at(i).body).object();
        QCOMPARE(body.value("wordId").toInt(), 101 + i);
        QCOMPARE(body.value("fromLang").toString(), QStringLiteral("en"));
        QCOMPARE(body.value("toLang").toString(), QStringLiteral("cn"));
        QCOMPARE(checks.at(i).header("access_token"), QByteArray(DictionaryFixture::kToken));
    }

    // By now the first entry is shown again. The notebook link carries no word, and it comes
    // second in the list, after the link opened on "lanterns".
    child<QPushButton>("view_word")->click();
    QCOMPARE(m_catcher.links,
             (QList<QUrl> { QUrl(m_dict->siteUrl("w/lanterns")), QUrl(m_dict->siteUrl("scb/")) }));
}

void TranslateWidgetTest::notebookCheck_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("inNotebook");

    // An empty array stands for no tampering: the service answers from its own notebook.
    const QByteArray honest;
    QTest::newRow("in the notebook") << true << DictionaryFixture::kToken << honest << true;
    QTest::newRow("not in the notebook") << false << DictionaryFixture::kToken << honest << false;
    // The word is in the notebook of kToken, while the request comes with a token that the service
    // knows as someone else's.
    QTest::newRow("in another user's notebook") << true << "other-token" << honest << false;
    // notebookCheck() never registers this token with the service.
    QTest::newRow("unknown token") << true << "stale-token" << honest << false;
    QTest::newRow("refused") << true << DictionaryFixture::kToken
                             << QByteArray(R"({"status":50001,"message":"busy"})") << false;
    QTest::newRow("data not an object")
        << true << DictionaryFixture::kToken << QByteArray(R"({"status":0,"data":1})") << false;
    // A successful reply whose inner status is not 1 must not count as a hit.
    QTest::newRow("data status 2") << true << DictionaryFixture::kToken
                                   << QByteArray(R"({"status":0,"data":{"status":2}})") << false;
}

void TranslateWidgetTest::notebookCheck()
{
    QFETCH(bool, known);
    QFETCH(QString, token);
    QFETCH(QByteArray, reply);
    QFETCH(bool, inNotebook);

    m_dict->dictionary->addAccessToken("other-token");
    if (known)
        m_dict->dictionary->addToNotebook(DictionaryFixture::kToken, 201);
    if (!reply.isEmpty())
        m_dict->dictionary->setTamper(replyOn(kCheckPath, ScriptedReply::json(reply)));
    // Has to precede the lookup, since the check goes out by itself once the entry is there.
    m_player->setAuthentication("tenant-3", "sign-3", token);
    QVERIFY(lookUp("river"));
    // Two replies are the lookup and the check. Rows that expect "Add Word" to stay have no change
    // to poll for, so the reply itself is awaited.
    QVERIFY(delivered(2));
    QCOMPARE(m_dict->requestsTo(kCheckPath).size(), 1);
    QCOMPARE(shows("view_word"), inNotebook);
    QCOMPARE(shows("add_word"), !inNotebook);
    QVERIFY(child<QPushButton>("add_word")->isEnabled());
}

void TranslateWidgetTest::addWord_data()
{
    // An empty reply leaves the service's own answer, and an empty toast means that success is
    // shown by the buttons alone.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("added");

    QTest::newRow("added") << QByteArray() << false << QString() << true;
    // The word counts as added here although a toast appears, so "View Word" must replace "Add
    // Word" as in the first row.
    QTest::newRow("already there")
        << QByteArray(R"({"status":0,"data":{"status":1}})") << false << "Exist" << true;
    QTest::newRow("failed") << QByteArray(R"({"status":0,"data":{"status":-1}})") << false
                            << "Error, try again" << false;
    QTest::newRow("empty data") << QByteArray(R"({"status":0,"data":{}})") << false
                                << "Error, try again" << false;
    QTest::newRow("refused") << QByteArray(R"({"status":40101,"message":"token"})") << false
                             << "Error, try again" << false;
    QTest::newRow("no network") << QByteArray() << true << "Error, try again" << false;
}

void TranslateWidgetTest::addWord()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, drop);
    QFETCH(QString, toast);
    QFETCH(bool, added);

    // Makes the second user a real one, so that the last check below can tell the two notebooks
    // apart.
    m_dict->dictionary->addAccessToken("other-token");
    if (!reply.isEmpty())
        m_dict->dictionary->setTamper(replyOn(kAddPath, ScriptedReply::json(reply)));
    if (drop)
        m_dict->dictionary->setTamper(replyOn(kAddPath, ScriptedReply::drop()));
    QVERIFY(lookUp("river"));
    // The check's answer sets the same two buttons as the answer to the adding, so it must be in
    // before the click.
    QVERIFY(delivered(2));
    auto *add = child<QPushButton>("add_word");
    QVERIFY(add->isVisibleTo(m_popup));
    add->click();
    // Off from the click until the answer, so a second click cannot send the word twice. It must
    // be on again afterwards, even after a failure.
    QVERIFY(!add->isEnabled());
    // The local variable hides the method of the same name, hence this->toast() in the other
    // branch.
    if (toast.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(shows("view_word"), DictionaryFixture::kWaitMs);
    else
        QTRY_COMPARE_WITH_TIMEOUT(this->toast(), toast, DictionaryFixture::kWaitMs);
    QVERIFY(add->isEnabled());
    QCOMPARE(shows("view_word"), added);
    QCOMPARE(shows("add_word"), !added);
    // A dropped request is sent again, by the transport and maybe by the network layer.
    QVERIFY(drop ? m_dict->requestsTo(kAddPath).size() >= 2
                 : m_dict->requestsTo(kAddPath).size() == 1);
    const QJsonObject body
        = QJsonDocument::fromJson(m_dict->requestsTo(kAddPath).first().body).object();
    // The whole object is compared, so an additional field in the body fails the test as well as a
    // wrong one.
    QCOMPARE(body,
             (QJsonObject { { "wordId", 201 },
                            { "word", "river" },
                            { "fromLang", "en" },
                            { "toLang", "cn" },
                            { "type", 0 } }));
    // Only an untouched reply lets the service store the word, so only then is its notebook
    // examined.
    if (reply.isEmpty() && !drop) {
        QVERIFY(m_dict->dictionary->inNotebook(DictionaryFixture::kToken, 201));
        QVERIFY(!m_dict->dictionary->inNotebook("other-token", 201));
    }
}

void TranslateWidgetTest::notebookTokenStaysOutOfTheLog()
{
    LogLines log;
    // A failed request is what makes the popup write an error line, the place where request
    // details could leak.
    m_dict->dictionary->setTamper(replyOn(kAddPath, ScriptedReply::drop()));
    QVERIFY(lookUp("river"));
    child<QPushButton>("add_word")->click();
    QTRY_COMPARE_WITH_TIMEOUT(toast(), QStringLiteral("Error, try again"),
                              DictionaryFixture::kWaitMs);
    // Proves that the error line was captured; without it, the missing token below would prove
    // nothing.
    QVERIFY(log.all().contains("translate error:"));
    QVERIFY(!log.all().contains(DictionaryFixture::kToken));
}

// The code goes into the lookup's path and the check's body, linkPart into the site link. Only
// "ge" and "sp" are translated, to "de" and "es", and the match is case-sensitive, so "GE" passes
// through unchanged. English and Japanese have link parts that differ from their codes.
void TranslateWidgetTest::languageCodes_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("linkPart");

    QTest::newRow("English") << "en"
                             << "en"
                             << "w";
    QTest::newRow("German") << "ge"
                            << "de"
                            << "de";
    QTest::newRow("Spanish") << "sp"
                             << "es"
                             << "es";
    QTest::newRow("German in capitals") << "GE"
                                        << "GE"
                                        << "GE";
    QTest::newRow("Japanese") << "jp"
                              << "jp"
                              << "jp/jc";
    QTest::newRow("French") << "fr"
                            << "fr"
                            << "fr";
}

void TranslateWidgetTest::languageCodes()
{
    QFETCH(QString, lang);
    QFETCH(QString, code);
    QFETCH(QString, linkPart);

    // Set before the lookup, which builds its path from it: "ge" must lead to
    // /dict/v10/quick/de/cn.
    m_player->setCoursewareLang(lang);
    QVERIFY(lookUp("river"));
    QCOMPARE(title(), QStringLiteral("river"));
    QCOMPARE(m_dict->requestsTo("/dict/v10/quick/" + code.toLatin1() + "/cn").size(), 1);
    // The check leaves only after the lookup is answered, so it is awaited before first() is used
    // on the list.
    QTRY_COMPARE_WITH_TIMEOUT(m_dict->requestsTo(kCheckPath).size(), 1, DictionaryFixture::kWaitMs);
    const QJsonObject check
        = QJsonDocument::fromJson(m_dict->requestsTo(kCheckPath).first().body).object();
    QCOMPARE(check.value("fromLang").toString(), code);
    QCOMPARE(check.value("toLang").toString(), QStringLiteral("cn"));
    child<QPushButton>("find_word")->click();
    QCOMPARE(m_catcher.links, QList<QUrl> { QUrl(m_dict->siteUrl(linkPart + "/river")) });
}

// The selection must stay one path segment under "w/", whatever it contains. Separators are
// therefore percent-encoded, and so is the percent sign: "%41" becomes "%2541" and cannot turn
// into "A".
void TranslateWidgetTest::findWordLink_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("path");

    QTest::newRow("slash, query and fragment") << "a/b?c#d"
                                               << "w/a%2Fb%3Fc%23d";
    QTest::newRow("climbing") << "../../admin"
                              << "w/..%2F..%2Fadmin";
    QTest::newRow("blank, ampersand, percent") << "x y&z%41"
                                               << "w/x%20y%26z%2541";
    QTest::newRow("non-ASCII") << QString::fromUtf8("naïve") << "w/na%C3%AFve";
    QTest::newRow("a link") << "https://elsewhere.example/x"
                            << "w/https%3A%2F%2Felsewhere.example%2Fx";
    // Dots need no encoding in a URL, so these two would still be read as steps in the path. The
    // empty path says that no link may be opened.
    QTest::newRow("dot segment") << ".." << QString();
    QTest::newRow("dot") << "." << QString();
}

void TranslateWidgetTest::findWordLink()
{
    QFETCH(QString, selection);
    QFETCH(QString, path);

    // None of these selections has an entry, yet the popup shows and its link button still works
    // on the selected text.
    QVERIFY(lookUp(selection));
    QCOMPARE(message(), QStringLiteral("Sorry, Unable to find"));
    QCOMPARE(title(), selection);
    child<QPushButton>("find_word")->click();
    if (path.isEmpty()) {
        QVERIFY(m_catcher.links.isEmpty());
        return;
    }
    QCOMPARE(m_catcher.links.size(), 1);
    // Compared fully encoded, because the default form of toString() decodes some characters and
    // could hide a missing escape.
    QCOMPARE(m_catcher.links.first().toString(QUrl::FullyEncoded), m_dict->siteUrl(path));
    // Matters for the row with a whole link: its host must remain part of the path.
    QCOMPARE(m_catcher.links.first().host(), QStringLiteral("127.0.0.1"));
}

void TranslateWidgetTest::onlyWebLinksReachTheDesktop_data()
{
    QTest::addColumn<QByteArray>("siteBase");

    QTest::newRow("file") << QByteArray("file:///tmp/dictsite");
    QTest::newRow("script") << QByteArray("javascript:alert(1)//");
    QTest::newRow("ftp") << QByteArray("ftp://127.0.0.1/site");
    // The scheme is a web one but the host is empty, so a test of the scheme alone would let it
    // pass.
    QTest::newRow("no host") << QByteArray("http:///site");
}

void TranslateWidgetTest::onlyWebLinksReachTheDesktop()
{
    QFETCH(QByteArray, siteBase);

    makePopup(siteBase);
    m_dict->dictionary->addToNotebook(DictionaryFixture::kToken, 201);
    QVERIFY(lookUp("river"));
    // Both links are tried, since each is built from the site base. The second button appears only
    // after the check says that the word is in the notebook.
    child<QPushButton>("find_word")->click();
    QTRY_VERIFY_WITH_TIMEOUT(shows("view_word"), DictionaryFixture::kWaitMs);
    child<QPushButton>("view_word")->click();
    // initTestCase() registered the catcher for each scheme used in the rows, so an empty list
    // means that nothing was opened.
    QVERIFY(m_catcher.links.isEmpty());
}

void TranslateWidgetTest::messages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("logged");

    // The values are indexes into replies in messages(), so the two orders must be kept the same.
    enum { Drop, Silence, Refusal, Empty, NotObject, Keep };
    const QString sorry = QStringLiteral("Sorry, Unable to find");
    QTest::newRow("no network") << int(Drop)
                                << "Network is not connected, please connect to the Internet"
                                << true << "10002";
    QTest::newRow("time-out") << int(Silence) << sorry << true << "4";
    QTest::newRow("service error") << int(Refusal) << sorry << true << "50000 \"busy\"";
    // A success without entries is logged with status 0 and reads to the user like a failed
    // lookup.
    QTest::newRow("no entries") << int(Empty) << sorry << true << "0";
    QTest::newRow("data not an object") << int(NotObject) << sorry << true << "0";
    // The one row in which the message is set while the popup stays hidden.
    QTest::newRow("status 10003") << int(Keep) << sorry << false << "10003";
}

void TranslateWidgetTest::messages()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(bool, shown);
    QFETCH(QString, logged);

    const ScriptedReply replies[] = {
        ScriptedReply::drop(),
        ScriptedReply::silence(),
        localschool::serviceRefusal(50000, "busy"),
        localschool::serviceSuccess(QJsonObject { { "entries", QJsonArray() } }),
        localschool::serviceSuccess(QStringLiteral("entries")),
        localschool::serviceRefusal(10003, "nothing"),
    };
    m_dict->dictionary->setTamper(replyOn("/dict/v10/quick/en/cn", replies[kind]));
    LogLines log;
    // Called directly, as lookUp() would report a failure in the row that never shows the popup.
    m_popup->translate("river");
    // Twice the usual wait, because the row with a silent service ends only when the request times
    // out.
    QTRY_COMPARE_WITH_TIMEOUT(this->message(), message, DictionaryFixture::kWaitMs * 2);
    QCOMPARE(m_popup->isVisible(), shown);
    QCOMPARE(title(), QStringLiteral("river"));
    QVERIFY(shows("err_text"));
    QVERIFY(!shows("area") && !shows("add_word") && !shows("view_word"));
    QCOMPARE(child<QPushButton>("find_word")->styleSheet(),
             QStringLiteral("border-left-width:86px;"));
    QVERIFY2(log.all().contains("kivplayer: translate error: " + logged), qPrintable(log.all()));
    // Without an entry there is no word id to ask about.
    QVERIFY(m_dict->requestsTo(kCheckPath).isEmpty());
}

void TranslateWidgetTest::repliesNoLongerAwaitedAreDropped()
{
    // This call takes a number, the lookup gets the next one and its check the one after: with 10
    // returned here, riverSeq is 11 and the check has 12.
    const int riverSeq = kivqplayer::RequestTransport::getNextSeq() + 1;
    QVERIFY(lookUp("river"));
    QVERIFY(delivered(2));
    QVERIFY(shows("add_word"));
    m_popup->hide();
    QVERIFY(lookUp("lantern"));
    QVERIFY(delivered(4));

    // The answers to the earlier lookup and its check, arriving late.
    kivqbase::Request late;
    // Only the number is set, as that is what must tell the popup that the reply is out of date.
    late.seq = riverSeq;
    kivqbase::Response lookup;
    // A complete, valid answer: if it were accepted, the title would change to "river".
    lookup.data
        = QJsonObject { { "entries", QJsonArray { DictionaryFixture::entry("river", 201) } } };
    // The slot is called by name and runs at once in this thread, so its effect can be examined
    // right after.
    QVERIFY(QMetaObject::invokeMethod(m_popup, "onTranslate", Q_ARG(kivqbase::Request, late),
                                      Q_ARG(kivqbase::Response, lookup)));
    late.seq = riverSeq + 1;
    kivqbase::Response check;
    // Status 1 would turn "Add Word" into "View Word" for "lantern", which is not in the notebook.
    check.data = QJsonObject { { "status", 1 } };
    QVERIFY(QMetaObject::invokeMethod(m_popup, "onCheck", Q_ARG(kivqbase::Request, late),
                                      Q_ARG(kivqbase::Response, check)));
    QCOMPARE(title(), QStringLiteral("lantern"));
    QVERIFY(shows("next"));
    QVERIFY(shows("add_word") && !shows("view_word"));
}

void TranslateWidgetTest::hidingCancelsTheLookup()
{
    QVERIFY(lookUp("lantern"));
    m_dict->dictionary->setTamper(replyOn("/dict/v10/quick/en/cn", ScriptedReply::silence()));
    // The number that the next lookup will take, kept to ask the transport about it later.
    const int seq = kivqplayer::RequestTransport::getNextSeq() + 1;
    m_popup->translate("river");
    // The count includes the first lookup. Waiting for the second ensures that hide() meets a
    // request already under way.
    QTRY_COMPARE_WITH_TIMEOUT(m_dict->requestsTo("/dict/v10/quick/en/cn").size(), 2,
                              DictionaryFixture::kWaitMs);
    // The old entries disappear when the new lookup starts, not when its answer comes.
    QVERIFY(!shows("area"));
    m_popup->hide();
    kivqplayer::RequestTransport *transport = kivqplayer::PlayerPrivate::get(m_player)->transport;
    // False here means that the transport no longer holds the request: hiding has already
    // cancelled it.
    QVERIFY(!transport->cancelRequest(seq));

    // An empty function restores the service's own replies, to show that the popup still works
    // after a cancelled lookup.
    m_dict->dictionary->setTamper({});
    QVERIFY(lookUp("lantern"));
    QCOMPARE(title(), QStringLiteral("lantern"));
    QVERIFY(shows("next") && !shows("previous"));
}

void TranslateWidgetTest::pronunciationPlaysUntilHidden()
{
    QVERIFY(lookUp("lantern"));
    const auto rows = m_popup->findChildren<kivqplayer::TranslatePronounceItem *>();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.first()->findChildren<QLabel *>().first()->text(), QStringLiteral("US"));
    auto *button = rows.first()->findChild<QPushButton *>("pronounce");
    QVERIFY(button);
    button->click();
    // Looked for after the click, as a child of the row whose button was pressed.
    auto *player = rows.first()->findChild<kiv::EngineMediaPlayer *>();
    QVERIFY(player);
    QTRY_COMPARE_WITH_TIMEOUT(player->state(), int(kiv::EngineMediaPlayer::Playing),
                              DictionaryFixture::kWaitMs);
    const QString frame
        = QStringLiteral(":/kivqplayer/style/images/player/translate/voice_effect1.png");
    // A style sheet that names a missing image fails silently, so the resource is checked by
    // itself.
    QVERIFY(QFile::exists(frame));
    QTRY_VERIFY_WITH_TIMEOUT(button->styleSheet().contains("url(" + frame + ")"),
                             DictionaryFixture::kWaitMs);

    // hide() may delete the player at once or leave that to the event loop; the guard turns null
    // in either case, so the next check accepts both.
    QPointer<kiv::EngineMediaPlayer> guard(player);
    m_popup->hide();
    QVERIFY(!guard || guard->mediaStatus() == kiv::EngineMediaPlayer::NoMedia);
    QVERIFY(!button->styleSheet().contains("voice_effect"));
    // The macro keeps the event loop running, which a deferred deletion needs.
    QTRY_VERIFY(!guard);
    QVERIFY(m_popup->findChildren<kivqplayer::TranslatePronounceItem *>().isEmpty());
}

// Makes the application object that widgets need, then runs the private slots. The include below
// is needed because the classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(TranslateWidgetTest)
#include "tst_translatewidget.moc"
