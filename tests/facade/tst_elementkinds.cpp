// Every layer that makes something per element kind keeps one table of them: after the
// library's initialisation, when kinds built above the stage have added their rows, each table
// has a row for every kind of the document model and none for a kind the model does not know.
#include "librarytest.h"

#include "elementrecord.h"

#include "model/elementfactorymanager.h"
#include "runtime/layer.h"
#include "stage/elementitemfactorymanager.h"

#include <QSet>
#include <QStringList>

#include <functional>

Q_DECLARE_METATYPE(std::function<QStringList()>)

class ElementKindsTest : public LibraryTest
{
    Q_OBJECT

private slots:
    void everyLayerHasARowForEveryKind_data();
    void everyLayerHasARowForEveryKind();
};

void ElementKindsTest::everyLayerHasARowForEveryKind_data()
{
    QTest::addColumn<std::function<QStringList()>>("rows");
    QTest::newRow("runtime elements")
        << std::function<QStringList()>(&kivqplayer::Layer::elementKinds);
    QTest::newRow("stage items") << std::function<QStringList()>(
        [] { return kivqplayer::ElementItemFactoryManager().kinds(); });
    QTest::newRow("learning records")
        << std::function<QStringList()>(&kivqplayer::ElementRecord::kinds);
}

void ElementKindsTest::everyLayerHasARowForEveryKind()
{
    QFETCH(std::function<QStringList()>, rows);
    QSet<QString> model;
    for (const std::string &name : kiv::ElementFactoryManager().GetTypeNames())
        model.insert(QString::fromStdString(name));
    const QStringList listed = rows();
    const QSet<QString> layer(listed.begin(), listed.end());
    QStringList missing = QStringList((model - layer).values());
    QStringList unknown = QStringList((layer - model).values());
    missing.sort();
    unknown.sort();
    QCOMPARE(missing, QStringList());
    QCOMPARE(unknown, QStringList());
    QVERIFY(!model.isEmpty());
}

QTEST_MAIN(ElementKindsTest)
#include "tst_elementkinds.moc"
