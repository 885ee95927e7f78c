#include <QTest>
#include <QTranslator>

// The executable's resource tree carries both catalogues with the main window's texts.
class ResourcesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(app_resources); }

    void cataloguesTranslate_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        QTest::newRow("zh quit") << ":/i18n/zh.qm"
                                 << "Quit" << QString::fromUtf8("退出");
        QTest::newRow("zh switch") << ":/i18n/zh.qm"
                                   << "switch company" << QString::fromUtf8("切换学校");
        QTest::newRow("en switch") << ":/i18n/en.qm"
                                   << "switch company"
                                   << "switch school";
        QTest::newRow("en live") << ":/i18n/en.qm"
                                 << "Hint_to_end_live"
                                 << "Are you sure to leave the broadcast?";
    }

    void cataloguesTranslate()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, source);
        QFETCH(QString, translation);
        QTranslator translator;
        QVERIFY(translator.load(catalogue));
        QCOMPARE(translator.translate("MainWindow", source.toUtf8().constData()), translation);
    }
};

QTEST_GUILESS_MAIN(ResourcesTest)
#include "tst_resources.moc"
