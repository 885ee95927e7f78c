// The player libraries export their public API and nothing of their inner classes: the
// dynamic symbol table names each call hosts make, and every symbol of the library's
// namespace belongs to a public class or function.
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// `nm -D -C --defined-only`: the names of the defined dynamic symbols.
QStringList dynamicSymbols(const QString &file, QString *error)
{
    // On failure the list comes back empty and the error text is set; on success the error is left
    // as it was. Callers therefore test the list, not the error.
    QProcess nm;
    // The arguments go as a list and through no shell, so a path with spaces stays one argument.
    // -C gives C++ signatures in place of mangled names, which is what lets the rows below be
    // written as readable text.
    nm.start(QStringLiteral(KIV_NM), { "-D", "-C", "--defined-only", file });
    // The order matters: exit status and code tell something only once the process has finished.
    // The wait is at most 60000 ms, one minute, and a timeout counts as a failure like a non-zero
    // exit.
    if (!nm.waitForFinished(60000) || nm.exitStatus() != QProcess::NormalExit
        || nm.exitCode() != 0) {
        *error = QString::fromLocal8Bit(nm.readAllStandardError());
        return {};
    }
    QStringList names;
    // A line is "<address> <type> <name>". The output ends with a newline, so the last piece is
    // empty, splits into one field and is skipped by the size check below.
    for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // A demangled name may hold spaces itself, as in "Player::view() const", so the rest of
        // the line is taken instead of the third field. With a 16-digit address and a one-letter
        // type, the name starts at 16 + 1 + 2 = 19, the 2 being the separating spaces. The type
        // letter is dropped, so weak and strong symbols count alike.
        if (fields.size() >= 3)
            names << QString::fromUtf8(line.mid(fields.at(0).size() + fields.at(1).size() + 2));
    }
    // A name can be in the list twice, since different variants of one constructor demangle to the
    // same text. The tests ask only whether a name is there, so duplicates do no harm to them.
    return names;
}

} // namespace

// Both libraries are read once and then checked from two sides: the first test asks that each
// listed symbol is present, the second that no unlisted name of the namespace is. A change to the
// public API may therefore touch both tables.
class ExportsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test ties a test to its rows by the "_data" suffix, so the two slots have to be renamed
    // together.
    void publicApiIsExported_data();
    void publicApiIsExported();
    void nothingElseOfTheNamespace_data();
    void nothingElseOfTheNamespace();

private:
    // Symbols of the library at KIVPLAYER_SDK_FILE, used by the rows whose lessonLibrary is false.
    QStringList m_symbols;
    // Symbols of the library at CORVANE_SDK_FILE, used by the rows whose lessonLibrary is true.
    QStringList m_lessonSymbols;
};

// Qt Test calls this before the other slots and runs none of them if it fails. The second test
// depends on that: with an empty symbol list it would find nothing forbidden and pass.
void ExportsTest::initTestCase()
{
    QString error;
    m_symbols = dynamicSymbols(QStringLiteral(KIVPLAYER_SDK_FILE), &error);
    QVERIFY2(!m_symbols.isEmpty(), qPrintable(error));
    m_lessonSymbols = dynamicSymbols(QStringLiteral(CORVANE_SDK_FILE), &error);
    QVERIFY2(!m_lessonSymbols.isEmpty(), qPrintable(error));
}

// Each row has to match the demangler's spelling to the letter: "QString const&" and not "const
// QString &", "long long" for a 64-bit integer, one space after a comma and a trailing " const"
// for const members. A changed parameter type or constness changes the symbol, so the row has to
// change with it.
void ExportsTest::publicApiIsExported_data()
{
    // QFETCH looks a column up by this name and type, and the values streamed into a row have to
    // follow the order in which the columns are added.
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<bool>("lessonLibrary");

    // Adjacent literals join into one string, so an entry broken over two lines, such as
    // openContent, is still one symbol. A staticMetaObject is data and not a call: connecting to a
    // signal by member pointer refers to it from the host's own code, which could not link without
    // it.
    for (const char *symbol : {
             "kivqplayer::Initialize(QString const&)",
             "kivqplayer::UnInitialize()",
             "kivqplayer::Player::Player(QString const&, QString const&, QWidget*)",
             "kivqplayer::Player::~Player()",
             "kivqplayer::Player::settings()",
             "kivqplayer::Player::serviceEnviorments() const",
             "kivqplayer::Player::view() const",
             "kivqplayer::Player::open(QString const&, int, long long)",
             "kivqplayer::Player::openOffline(QString const&, int, long long)",
             "kivqplayer::Player::openContent(QString const&, QString const&, QString const&, "
             "int, long long)",
             "kivqplayer::Player::openUrl(QString const&, bool, long long)",
             "kivqplayer::Player::setAuthentication(QString const&, QString const&, QString "
             "const&)",
             "kivqplayer::Player::setSafeWatermarkInfo(kivqplayer::SafeWatermarkInfo const&)",
             "kivqplayer::Player::questionInfo() const",
             "kivqplayer::Player::setReportDurations(long long, long long)",
             "kivqplayer::Player::loadFinished(int, QString const&)",
             "kivqplayer::Player::reportRequested(int, QString const&, QString const&)",
             "kivqplayer::Player::logRequested(int, QString const&)",
             "kivqplayer::Player::staticMetaObject",
             "kivqplayer::PlayerWidget::PlayerWidget(kivqplayer::Player*, QWidget*)",
             "kivqplayer::PlayerWidget::clientRect() const",
             "kivqplayer::PlayerWidget::grabVideo()",
             "kivqplayer::PlayerWidget::addNoteRequested(QString const&)",
             "kivqplayer::PlayerSettings::serialize() const",
             "kivqplayer::ServiceEnvironments::currentLine() const",
             "kivqplayer::ServiceEnvironments::widgetPackageName(QString const&) const",
             "kivqplayer::CoursewareDownloadManager::staticMetaObject",
             "kivqplayer::CoursewareDownloader::staticMetaObject",
         }) {
        // The symbol is also the row's name, so a failure tells which one is absent.
        QTest::newRow(symbol) << QString::fromLatin1(symbol) << false;
    }
    // TaskGroup and TaskManager are in no namespace, so this list is the only check on them; the
    // other test looks at names that belong to qcorvane.
    for (const char *symbol : {
             "qcorvane::Initialize(QString const&)",
             "qcorvane::UnInitialize()",
             "qcorvane::Corvane::Corvane(QObject*)",
             "qcorvane::Corvane::~Corvane()",
             "qcorvane::Corvane::setUserToken(int, QString const&, QString const&)",
             "qcorvane::Corvane::notifyNetworkState(bool)",
             "qcorvane::Corvane::setEyeGuardOpened(bool)",
             "qcorvane::Corvane::openLesson(QString const&)",
             "qcorvane::Corvane::openOfflineLesson(qcorvane::LessonInfo const&)",
             "qcorvane::Corvane::play()",
             "qcorvane::Corvane::pause()",
             "qcorvane::Corvane::stop()",
             "qcorvane::Corvane::closeLesson()",
             "qcorvane::Corvane::isPlaying() const",
             "qcorvane::Corvane::submitStudyProgress()",
             "qcorvane::Corvane::submitStudyResult()",
             "qcorvane::Corvane::studyProgressSubmitted(int)",
             "qcorvane::Corvane::studyResultSubmitted(int)",
             "qcorvane::Corvane::logRequested(int, QString const&)",
             "qcorvane::Corvane::staticMetaObject",
             "qcorvane::CorvaneWidget::CorvaneWidget(qcorvane::Corvane*, QWidget*)",
             "qcorvane::CorvaneWidget::setFullScreen(bool)",
             "qcorvane::CorvaneWidget::fullScreenChanged(bool)",
             "qcorvane::CorvaneWidget::viewDownloadsRequested()",
             "qcorvane::CorvaneWidget::staticMetaObject",
             "qcorvane::DownloadManagerWidget::DownloadManagerWidget(qcorvane::Corvane*, QWidget*)",
             "qcorvane::DownloadManagerWidget::setToken(int, QString const&)",
             "qcorvane::DownloadManagerWidget::setServiceLine(int)",
             "qcorvane::DownloadManagerWidget::setSettings(qcorvane::DownloadSettings const&)",
             "qcorvane::DownloadManagerWidget::checkLessons()",
             "qcorvane::DownloadManagerWidget::setCurrentView(qcorvane::DownloadViewType)",
             "qcorvane::DownloadManagerWidget::playRequested(qcorvane::LessonInfo const&)",
             "qcorvane::DownloadManagerWidget::settingRequested()",
             "qcorvane::DownloadManagerWidget::downloadingCountChanged(int)",
             "qcorvane::DownloadManagerWidget::staticMetaObject",
             "qcorvane::Logger::Logger(QString const&, int)",
             "qcorvane::GlobalSettings::GlobalSettings()",
             "qcorvane::GlobalSettings::instance()",
             "qcorvane::GlobalSettings::rootDir()",
             "qcorvane::GlobalSettings::logDir()",
             "qcorvane::GlobalSettings::tempDir()",
             "qcorvane::GlobalSettings::localDatabaseFileName()",
             "qcorvane::GlobalSettings::previousKIVRootDir()",
             "qcorvane::GlobalSettings::copyPreviousLearningRecords()",
             "qcorvane::ServiceEnvironment::ServiceEnvironment(QString const&)",
             "qcorvane::utility::getDeviceID()",
             "qcorvane::utility::formatUrl(QString const&)",
             "qcorvane::utility::getStyleSheet(QString const&)",
             "qcorvane::utility::getBackgroundColor(QString const&)",
             "qcorvane::utility::sizeText(long long, long long, QString const&)",
             "qcorvane::UserSettings::UserSettings(QObject*)",
             "qcorvane::UserSettings::setAuthInfo(qcorvane::AuthInfo const&)",
             "qcorvane::UserSettings::setTokenCookie(qcorvane::TokenCookie const&)",
             "qcorvane::UserSettings::setToken(QString const&)",
             "qcorvane::UserSettings::notifyNetworkState(bool)",
             "qcorvane::UserSettings::loadKIVPlayerSettings()",
             "qcorvane::UserSettings::saveKIVPlayerSettings(QString const&)",
             "qcorvane::UserSettings::staticMetaObject",
             "qcorvane::TokenResolver::TokenResolver(QObject*)",
             "qcorvane::TokenResolver::resolve(QString const&)",
             "qcorvane::TokenResolver::resolved(QString const&, QString const&)",
             "qcorvane::TokenResolver::staticMetaObject",
             "qcorvane::utility::parseLessonInfo(QJsonObject const&, qcorvane::LessonInfo&)",
             "qcorvane::utility::decryptInfo(QString const&)",
             "qcorvane::utility::convertToJsonObject(QString const&)",
             "TaskGroup::TaskGroup(int, bool, int, QObject*)",
             "TaskGroup::append(Task*)",
             "TaskGroup::subTaskAboutToStart(Task*)",
             "TaskGroup::staticMetaObject",
             "TaskManager::count() const",
             "TaskManager::addTask(Task*, bool)",
         }) {
        QTest::newRow(symbol) << QString::fromLatin1(symbol) << true;
    }
}

void ExportsTest::publicApiIsExported()
{
    QFETCH(QString, symbol);
    QFETCH(bool, lessonLibrary);

    // This compares whole strings, not parts of them, so an overload with other parameters does
    // not stand in for the one listed.
    QVERIFY((lessonLibrary ? m_lessonSymbols : m_symbols).contains(symbol));
}

// The allowed names are those directly inside the namespace, and whatever lies deeper goes with
// them: "qcorvane::utility::formatUrl(QString const&)" is judged by "utility" alone. The list is
// an upper bound, so a name in it need not be exported; ServiceLine, for one, has no row in the
// first test.
void ExportsTest::nothingElseOfTheNamespace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<bool>("lessonLibrary");

    QTest::newRow("kivqplayer") << QStringLiteral("kivqplayer")
                                << QStringList { "Initialize",
                                                 "UnInitialize",
                                                 "Player",
                                                 "PlayerWidget",
                                                 "PlayerSettings",
                                                 "ServiceEnvironments",
                                                 "ServiceLine",
                                                 "CoursewareDownloadManager",
                                                 "CoursewareDownloader" }
                                << false;
    // The records and enumerations the calls take appear only inside the calls' own names.
    QTest::newRow("qcorvane") << QStringLiteral("qcorvane")
                              << QStringList { "Initialize",
                                               "UnInitialize",
                                               "Corvane",
                                               "CorvaneWidget",
                                               "DownloadManagerWidget",
                                               "TokenResolver",
                                               "GlobalSettings",
                                               "ServiceEnvironment",
                                               "UserSettings",
                                               "Logger",
                                               "utility" }
                              << true;
}

// The pattern is anchored at the start and captures the first identifier after the namespace.
// "vtable for kivqplayer::Player" gives "Player" and is allowed. The capture takes the whole
// identifier, so a class named PlayerCore would not pass as Player, and a symbol such as
// "QList<kivqplayer::Player>::clear()" does not match because it begins with another name.
void ExportsTest::nothingElseOfTheNamespace()
{
    QFETCH(QString, name);
    QFETCH(QStringList, allowed);
    QFETCH(bool, lessonLibrary);

    // A symbol of the namespace, also as a type's typeinfo, vtable or thunk; templates of
    // other namespaces over its types are not its own.
    const QRegularExpression own(
        QStringLiteral("^(?:(?:typeinfo name|typeinfo|vtable|non-virtual thunk|virtual thunk) "
                       "(?:for|to) )?%1::(\\w+)")
            .arg(name));
    // Offending symbols are gathered first and reported together, one to a line, so a single run
    // shows the full extent of a leak.
    QStringList inner;
    for (const QString &symbol : lessonLibrary ? m_lessonSymbols : m_symbols) {
        const QRegularExpressionMatch match = own.match(symbol);
        if (match.hasMatch() && !allowed.contains(match.captured(1)))
            inner << symbol;
    }
    QVERIFY2(inner.isEmpty(), qPrintable(inner.join(QLatin1Char('\n'))));
}

// This main sets up a QCoreApplication, so the test runs without a display. The moc output has to
// be included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(ExportsTest)
#include "tst_exports.moc"
