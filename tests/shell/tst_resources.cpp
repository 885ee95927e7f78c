/*
 * Looks at the application's Qt resources without starting the application. One test loads each
 * catalogue by its resource path and looks up sample texts; the other reads the application's
 * source files as plain text, picks out the picture names and searches the resource tree for them.
 * Both rely on initTestCase() having registered the resources first.
 */
#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>

// The executable's resource tree carries both catalogues with the main window's texts, and
// every picture the executable's sources name.
class ResourcesTest : public QObject
{
    Q_OBJECT

private slots:
    // Resources linked in from a static library may not register themselves, so this is done by
    // hand. QtTest calls it once, before the first test.
    void initTestCase() { Q_INIT_RESOURCE(app_resources); }

    void everyNamedPictureIsInTheTree();
    void cataloguesTranslate_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        QTest::newRow("zh quit") << ":/i18n/zh.qm"
                                 << "MainWindow"
                                 << "Quit" << QString::fromUtf8("退出");
        QTest::newRow("zh switch") << ":/i18n/zh.qm"
                                   << "MainWindow"
                                   << "switch company" << QString::fromUtf8("切换学校");
        // The source text is only a key: even in English "switch company" is shown as "switch
        // school", so English needs its catalogue too.
        QTest::newRow("en switch") << ":/i18n/en.qm"
                                   << "MainWindow"
                                   << "switch company"
                                   << "switch school";
        QTest::newRow("en live") << ":/i18n/en.qm"
                                 << "MainWindow"
                                 << "Hint_to_end_live"
                                 << "Are you sure to leave the broadcast?";
        QTest::newRow("zh select all") << ":/i18n/zh.qm"
                                       << "PlatformLineEditBase"
                                       << "Select All" << QString::fromUtf8("全选");
        // The key has to match to the letter, including the spaces at the ends of the joined
        // pieces.
        QTest::newRow("en old client") << ":/i18n/en.qm"
                                       << "FormLogin"
                                       << "Your ks is too old, please check authority for write "
                                          "in ks installation path, or retry by downloading new "
                                          "ks."
                                       << "Kestal version is old! You can check your read-write "
                                          "access to Kestal installation path or download the "
                                          "latest Kestal.";
    }

    void cataloguesTranslate()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, translation);
        // The translator is asked directly, not installed. A missing text comes back empty and
        // fails, where tr() would fall back to the source text.
        QTranslator translator;
        QVERIFY(translator.load(catalogue));
        QCOMPARE(translator.translate(context.toUtf8().constData(), source.toUtf8().constData()),
                 translation);
    }
};

// A name with a placeholder ("frame%1.png", "%1" padded by arg) stands for the files that
// match it with digits in its place; each name must have at least one file.
void ResourcesTest::everyNamedPictureIsInTheTree()
{
    QStringList tree;
    for (QDirIterator it(QStringLiteral(":/res"), QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        tree << it.next();
    // The name ends at the first character outside the set, such as the closing quote. "@" and "%"
    // belong to the set so that names with a scale suffix or a placeholder are caught whole.
    const QRegularExpression named(QStringLiteral(":/res/[A-Za-z0-9_/@%.-]+\\.(?:png|gif)"));
    int names = 0;
    for (QDirIterator it(QStringLiteral(KIV_APP_SOURCES), { "*.cpp", "*.h" }, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile source(it.next());
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll());
        for (auto match = named.globalMatch(text); match.hasNext();) {
            const QString name = match.next().captured();
            // Escaping must come first, or it would spoil the inserted "[0-9]+". It also puts a
            // backslash before "%", which the replacement takes along: "frame%1.png" becomes
            // "frame\%1\.png", then "frame[0-9]+\.png", which matches "frame07.png".
            QString pattern = QRegularExpression::escape(name);
            pattern.replace(QRegularExpression(QStringLiteral("\\\\?%[0-9]")),
                            QStringLiteral("[0-9]+"));
            // filter() is content with a match inside a string; the anchors demand the whole path.
            const QRegularExpression file(QStringLiteral("^") + pattern + QStringLiteral("$"));
            QVERIFY2(!tree.filter(file).isEmpty(),
                     qPrintable(name + QStringLiteral(" in ") + source.fileName()));
            ++names;
        }
    }
    // A wrong source folder or a pattern that finds nothing would otherwise pass without one
    // check.
    QVERIFY(names > 0);
}

QTEST_GUILESS_MAIN(ResourcesTest)
#include "tst_resources.moc"
