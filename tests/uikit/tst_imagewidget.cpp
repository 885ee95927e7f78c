// The picture preview fetching its picture from the local school service, against replies
// that are no picture, too large, endless or silent.
#include "corvanesettings.h"
#include "filledpng.h"
#include "hostilereplies.h"
#include "imagewidget.h"
#include "schoolserver.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QtTest>

using namespace qcorvane;
using localschool::ScriptedReply;

// Lets QVariant hold a scripted reply, so a data table can have a column of them.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

constexpr int kWaitMs = 5000;
constexpr int kStallMs = 300;
constexpr int kPictureBytes = 1024 * 1024;

ScriptedReply picture(const QByteArray &bytes)
{
    ScriptedReply reply;
    reply.body = bytes;
    return reply.withHeader("Content-Type", "image/png");
}

// A null pixmap has size 0 × 0, so the tables can compare sizes for "nothing shown" too.
QPixmap shown(const ImageWidget &widget)
{
    return widget.findChild<QLabel *>()->pixmap(Qt::ReturnByValue);
}

// A network manager under the widget stands for a running transfer: the tests expect it right
// after a web address is set and gone once the transfer has ended.
bool downloading(const ImageWidget &widget)
{
    return widget.findChild<QNetworkAccessManager *>() != nullptr;
}

} // namespace

// Each fetch test scripts a route on m_server, gives the widget that address and waits until its
// network manager is gone, then looks at the label. The limits reach the widget through an ini
// file that useStallTime() writes and DeploymentSettings loads, so a value set by one test stays
// in force for the next.
class ImageWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        useStallTime(kStallMs);
        QVERIFY(m_server.listen());
    }
    // m_dir deletes the ini file when the test object goes, so the settings are moved off it
    // first.
    void cleanupTestCase() { DeploymentSettings::reload("/nonexistent"); }

    void pictureArrivesOrNothingShows_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QSize>("picture"); // 0 × 0: nothing shown
        // Bytes keep coming: only the size bound ends the transfer in time.
        QTest::addColumn<bool>("flows");
        // 200 × 100 has to fit in 100 × 100 and keeps its proportions: halved, it is 100 × 50.
        QTest::newRow("picture, fitted to the size")
            << picture(filledPng({ 200, 100 }, Qt::blue)) << QSize(100, 50) << false;
        QTest::newRow("not a picture") << picture("<html>no</html>") << QSize(0, 0) << false;
        QTest::newRow("service error") << ScriptedReply::text("gone", 404) << QSize(0, 0) << false;
        QTest::newRow("declared too large")
            << picture(QByteArray(kPictureBytes + 1, 'x')) << QSize(0, 0) << true;
        ScriptedReply cut = picture(filledPng({ 200, 100 }, Qt::red));
        // The right side is worked out before cutAfter is set, so it measures the whole reply; the
        // cut falls 10 bytes before its end.
        cut.cutAfter = cut.compose().size() - 10;
        cut.ending = ScriptedReply::Ending::Close;
        QTest::newRow("cut short") << cut << QSize(0, 0) << false;
        QTest::newRow("endless") << localschool::endlessBody(false) << QSize(0, 0) << true;
        QTest::newRow("endless chunks") << localschool::endlessBody(true) << QSize(0, 0) << true;
        QTest::newRow("inflates past the bound")
            << localschool::gzipBomb(64) << QSize(0, 0) << true;
        // 36 MB once decoded, from a few kilobytes.
        QTest::newRow("decodes too large")
            << picture(filledPng({ 3000, 3000 }, Qt::green)) << QSize(0, 0) << false;
        QTest::newRow("silent") << ScriptedReply::silence() << QSize(0, 0) << false;
        ScriptedReply stalling = picture(filledPng({ 200, 100 }, Qt::red));
        stalling.pauseAfter = 100;
        // The pause of 60 s outlasts both the 300 ms stall limit and the test's wait of 5.3 s.
        stalling.pauseMs = 60000;
        QTest::newRow("stalls") << stalling << QSize(0, 0) << false;
    }
    void pictureArrivesOrNothingShows()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(QSize, picture);
        QFETCH(bool, flows);
        // Where bytes keep flowing, the stall limit goes to 60 s, past the 5.3 s wait below, so
        // that it cannot be what ends the transfer.
        useStallTime(flows ? 60000 : kStallMs);
        m_server.route("/picture", [reply](const localschool::RecordedRequest &) { return reply; });
        ImageWidget widget(QColor(0, 0, 0, 128));
        widget.setPixmap(m_server.url("/picture").toString(), QSize(100, 100));
        // Without this check the wait below would pass at once for a widget that never began to
        // fetch.
        QVERIFY(downloading(widget));
        QTRY_VERIFY_WITH_TIMEOUT(!downloading(widget), kStallMs + kWaitMs);
        QCOMPARE(shown(widget).size(), picture);
        useStallTime(kStallMs);
    }

    void onlyTheWebIsAsked_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file")
            << QUrl::fromLocalFile(QFINDTESTDATA("tst_imagewidget.cpp")).toString();
        QTest::newRow("resource") << "qrc:/corvane/style/images/close.png";
        QTest::newRow("data") << "data:image/png;base64,"
                + QString::fromLatin1(filledPng({ 4, 4 }, Qt::red).toBase64());
        QTest::newRow("empty") << "";
    }
    void onlyTheWebIsAsked()
    {
        QFETCH(QString, url);
        ImageWidget widget(Qt::black);
        // A picture is put up first, so the null pixmap at the end shows that a refused address
        // also clears the old one.
        widget.setPixmap(QPixmap::fromImage(QImage(10, 10, QImage::Format_RGB32)), QSize(10, 10));
        widget.setPixmap(url, QSize(100, 100));
        QVERIFY(!downloading(widget));
        QVERIFY(shown(widget).isNull());
    }

    void aSecondPictureCancelsTheFirst()
    {
        ScriptedReply slow = picture(filledPng({ 200, 100 }, Qt::red));
        slow.delayMs = 100;
        ScriptedReply slower = ScriptedReply::text("gone", 404);
        // The second reply holds no picture, so only the cancelled first one could fill the label.
        slower.delayMs = 400;
        m_server.route("/first", [slow](const localschool::RecordedRequest &) { return slow; });
        m_server.route("/second",
                       [slower](const localschool::RecordedRequest &) { return slower; });
        ImageWidget widget(Qt::black);
        widget.setPixmap(m_server.url("/first").toString(), QSize(100, 100));
        widget.setPixmap(m_server.url("/second").toString(), QSize(100, 100));
        QCOMPARE(widget.findChildren<QNetworkAccessManager *>().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!downloading(widget), kWaitMs);
        // The first picture came long before the second failed, and was not shown.
        QVERIFY(shown(widget).isNull());
    }

    void previewHidesWhenItLosesFocus()
    {
        QWidget window;
        auto *other = new QLineEdit(&window);
        auto *widget = new ImageWidget(Qt::black, &window);
        window.show();
        // Qt gives keyboard focus only to widgets of the active window, so the window is activated
        // before setFocus().
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        widget->setFocus();
        QTRY_VERIFY(widget->hasFocus());
        other->setFocus();
        QTRY_VERIFY(!widget->isVisible());
        QVERIFY(other->isVisible());
    }

private:
    void useStallTime(int ms)
    {
        QSettings settings(m_dir.filePath("corvane.ini"), QSettings::IniFormat);
        settings.setValue("limits/pictureBytes", kPictureBytes);
        // 3000 × 3000 pixels at 4 bytes take 36,000,000 bytes, past this bound of 4,194,304; 200 ×
        // 100 pixels take 80,000.
        settings.setValue("limits/pictureDecodeBytes", 4 * 1024 * 1024);
        settings.setValue("limits/pictureStallMs", ms);
        // Writes the file now; otherwise reload() could read it without the new values.
        settings.sync();
        DeploymentSettings::reload(m_dir.filePath("corvane.ini"));
    }

    QTemporaryDir m_dir;
    localschool::SchoolServer m_server;
};

QTEST_MAIN(ImageWidgetTest)
#include "tst_imagewidget.moc"
