// The resource trees hosts register: every ":/kivqplayer/" path that the player names, and every
// ":/kivqplayer/", ":/corvane/" and ":/style/" one that any source of the tree names (numbered
// patterns expanded), is in them and readable; their style sheets parse, the fonts install,
// the sound is an MP3.
#include "lessonresources.h"
#include "playerresources.h"
#include "utility.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QWidget>
#include <QtTest>

namespace {

// What a numbered pattern stands for: the frames or pictures the player asks for by number
// or id. A pattern a source names that is missing here fails the scan until it is added.
const QHash<QString, QStringList> &patternValues()
{
    static const QHash<QString, QStringList> s_values = [] {
        const auto range = [](int first, int last) {
            QStringList values;
            for (int i = first; i <= last; ++i)
                values << QString::number(i);
            return values;
        };
        return QHash<QString, QStringList> {
            { ":/kivqplayer/style/images/player/loading/72px_%1.png", range(0, 15) },
            { ":/kivqplayer/style/images/player/widget_loading/loading_round%1.png", range(0, 7) },
            { ":/kivqplayer/style/images/player/translate/voice_effect%1.png", range(1, 2) },
            { ":/kivqplayer/style/images/widget/oral/oral_voice_%1.png", range(1, 3) },
            // The summary page's pictures, supplied by the player under their resource ids.
            { ":/kivqplayer/style/images/player/%1.png",
              { "bcc487902bb8c7c67f4361af1bde34e9", "e241e43b51881a3e32df686d1605e1e4",
                "753dde0422a98925cdb65549a81e0793" } },
        };
    }();
    return s_values;
}

bool isPicture(const QString &path)
{
    return path.endsWith(".png") || path.endsWith(".svg") || path.endsWith(".gif");
}

// Empty when the path is in the tree and, for a picture, reads as one.
QString problemWith(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("%1 is not in the tree").arg(path);
    if (!isPicture(path))
        return QString();
    if (path.endsWith(".svg"))
        return QSvgRenderer(path).isValid() ? QString() : path + " is no valid SVG";
    QImageReader reader(path);
    return reader.read().isNull() ? path + " does not read: " + reader.errorString() : QString();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every text file of the source tree, without the build folders.
QStringList sourceFiles()
{
    QStringList files;
    const QDir root(QStringLiteral(KIV_SOURCE_DIR));
    QDirIterator it(root.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        const QString top = relative.section('/', 0, 0);
        if (top.startsWith("build") || top.startsWith('.') || it.fileInfo().size() > 4 << 20)
            continue;
        files << path;
    }
    return files;
}

} // namespace

class TreesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pathsOfThePlayer_data();
    void pathsOfThePlayer();
    void pathsTheSourcesName();
    void styleSheetsParse_data();
    void styleSheetsParse();
    void fontsInstall();
    void soundIsMp3();
    void studyAgainButtonLeavesItsLabelToThePage();
};

void TreesTest::initTestCase()
{
    QVERIFY2(resourcetrees::registerPlayer(), qPrintable(resourcetrees::playerFile()));
    QVERIFY2(resourcetrees::registerLesson(), qPrintable(resourcetrees::lessonFile()));
}

// The paths the player names, for the code still to come; the numbered ones are expanded
// from patternValues().
void TreesTest::pathsOfThePlayer_data()
{
    QTest::addColumn<QString>("path");
    const QStringList paths {
        ":/kivqplayer/qss/style",
        ":/kivqplayer/fonts/fonts",
        ":/kivqplayer/audio/dnd_wrong.mp3",
        ":/kivqplayer/style/images/player/group-2x.png",
        ":/kivqplayer/style/images/player/error.png",
        ":/kivqplayer/style/images/player/widget_error.png",
        ":/kivqplayer/style/images/player/widget_offline_error.png",
        ":/kivqplayer/style/images/player/redpoint_2x.png",
        ":/kivqplayer/style/images/player/dp/close.png",
        ":/kivqplayer/style/images/player/dp/move.png",
        ":/kivqplayer/style/images/player/translate/voice_normal.png",
        ":/kivqplayer/style/images/player/translate/voice_hover.png",
        ":/kivqplayer/style/images/player/elements/border_top_left.png",
        ":/kivqplayer/style/images/player/elements/border_top_right.png",
        ":/kivqplayer/style/images/player/elements/border_bottom_left.png",
        ":/kivqplayer/style/images/player/elements/border_bottom_right.png",
        ":/kivqplayer/style/images/player/elements/radio_button_item.png",
        ":/kivqplayer/style/images/player/elements/radio_button_item_checked.png",
        ":/kivqplayer/style/images/player/elements/check_box_item.png",
        ":/kivqplayer/style/images/player/elements/check_box_item_checked.png",
        ":/kivqplayer/style/images/player/elements/inputbox_normal.svg",
        ":/kivqplayer/style/images/player/elements/inputbox_active.svg",
        ":/kivqplayer/style/images/player/elements/icon_record_disable.svg",
        ":/kivqplayer/style/images/player/elements/icon_orcl_normal.svg",
        ":/kivqplayer/style/images/player/elements/icon_orcl_hover.svg",
        ":/kivqplayer/style/images/player/elements/icon_record_normal.svg",
        ":/kivqplayer/style/images/player/elements/icon_record_hover.svg",
        ":/kivqplayer/style/images/player/elements/icon_record_score.svg",
        ":/kivqplayer/style/images/player/elements/icon_smicro_loading.png",
        ":/kivqplayer/style/images/widget/audio_bg.png",
        ":/kivqplayer/style/images/widget/av_playing.gif",
        ":/kivqplayer/style/images/widget/voice.svg",
        ":/kivqplayer/style/images/widget/oral/pause.png",
        ":/kivqplayer/style/images/widget/oral/replay.png",
        // Outside the player's tree: the sound options' playing mark.
        ":/images/ppt/exercise/playing.gif",
    };
    for (const QString &path : paths)
        QTest::newRow(qPrintable(path)) << path;
    for (auto it = patternValues().cbegin(); it != patternValues().cend(); ++it) {
        for (const QString &value : it.value())
            QTest::newRow(qPrintable(it.key().arg(value))) << it.key().arg(value);
    }
}

void TreesTest::pathsOfThePlayer()
{
    QFETCH(QString, path);
    const QString problem = problemWith(path);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TreesTest::pathsTheSourcesName()
{
    // A path ends before quotes, brackets, blanks and commas; a sentence's full stop and a
    // folder's slash are not part of it.
    static const QRegularExpression named(
        QStringLiteral(":/(?:kivqplayer|corvane|style)/[A-Za-z0-9_%./-]*"));
    QMap<QString, QString> firstNamedIn; // path → file, so every path is checked once
    const QStringList files = sourceFiles();
    QVERIFY(files.size() > 100);
    for (const QString &file : files) {
        const QByteArray bytes = readAll(file);
        if (bytes.left(8192).contains('\0'))
            continue;
        auto matches = named.globalMatch(QString::fromUtf8(bytes));
        while (matches.hasNext()) {
            QString path = matches.next().captured();
            while (path.endsWith('.') || path.endsWith('/'))
                path.chop(1);
            if (!firstNamedIn.contains(path))
                firstNamedIn.insert(path, QDir(KIV_SOURCE_DIR).relativeFilePath(file));
        }
    }
    QVERIFY(firstNamedIn.contains(":/kivqplayer/style/images/player/%1.png"));
    QVERIFY(firstNamedIn.contains(":/corvane/style/images/widget/loadMovie.gif"));
    QStringList problems;
    for (auto it = firstNamedIn.cbegin(); it != firstNamedIn.cend(); ++it) {
        QStringList expanded { it.key() };
        if (it.key().contains("%1")) {
            if (!patternValues().contains(it.key())) {
                problems << it.key() + " (" + it.value() + ") has no values in patternValues()";
                continue;
            }
            expanded.clear();
            for (const QString &value : patternValues().value(it.key()))
                expanded << it.key().arg(value);
        }
        for (const QString &path : expanded) {
            const QString problem = problemWith(path);
            if (!problem.isEmpty())
                problems << problem + " (named in " + it.value() + ")";
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TreesTest::styleSheetsParse_data()
{
    QTest::addColumn<QString>("sheet");
    for (const char *tree : { ":/kivqplayer/qss/style", ":/corvane/qss/style" }) {
        const QDir folder { QString::fromLatin1(tree) };
        const QStringList names = folder.entryList({ "*.qss" }, QDir::Files);
        QVERIFY2(!names.isEmpty(), tree);
        for (const QString &name : names)
            QTest::newRow(qPrintable(folder.filePath(name)))
                << QString::fromUtf8(readAll(folder.filePath(name)));
    }
    // What the player sets on its top widget: every file, joined by its reader.
    QTest::newRow("joined") << kivqbase::utility::getStyleSheet(":/kivqplayer/qss/style");
}

namespace {
QStringList *s_warnings = nullptr;
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg && s_warnings)
        *s_warnings << message;
}
} // namespace

void TreesTest::styleSheetsParse()
{
    QFETCH(QString, sheet);
    QVERIFY(!sheet.trimmed().isEmpty());
    QStringList warnings;
    s_warnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    {
        QWidget widget;
        widget.setStyleSheet(sheet);
        widget.ensurePolished();
    }
    qInstallMessageHandler(previous);
    s_warnings = nullptr;
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

void TreesTest::fontsInstall()
{
    QDirIterator it(":/kivqplayer/fonts/fonts", QDir::Files);
    QStringList families;
    bool chinese = false;
    while (it.hasNext()) {
        const QString path = it.next();
        QVERIFY2(path.endsWith(".ttf"), qPrintable(path));
        const int id = QFontDatabase::addApplicationFont(path);
        QVERIFY2(id != -1, qPrintable(path));
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            families << family;
            chinese = chinese
                || QFontDatabase().writingSystems(family).contains(
                    QFontDatabase::SimplifiedChinese);
        }
    }
    QVERIFY2(families.contains("DejaVu Sans"), qPrintable(families.join(", ")));
    QVERIFY2(families.contains("DejaVu Sans Mono"), qPrintable(families.join(", ")));
    QVERIFY2(chinese, qPrintable(families.join(", ")));
}

void TreesTest::soundIsMp3()
{
    const QByteArray sound = readAll(":/kivqplayer/audio/dnd_wrong.mp3");
    QVERIFY(sound.size() > 1000);
    // An ID3 tag or straight an MPEG audio frame, whose first eleven bits are set.
    const bool frame = uchar(sound.at(0)) == 0xff && (uchar(sound.at(1)) & 0xe0) == 0xe0;
    QVERIFY(sound.startsWith("ID3") || frame);
}

// The summary page writes its own label over the button; one drawn into the picture too
// would show two texts on top of each other.
void TreesTest::studyAgainButtonLeavesItsLabelToThePage()
{
    const QImage button(":/kivqplayer/style/images/player/753dde0422a98925cdb65549a81e0793.png");
    QVERIFY(!button.isNull());
    const QRect middle(button.width() / 5, button.height() / 4, button.width() * 3 / 5,
                       button.height() / 2);
    const QRgb fill = button.pixel(middle.topLeft());
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x)
            QCOMPARE(button.pixel(x, y), fill);
    }
}

QTEST_MAIN(TreesTest)
#include "tst_trees.moc"
