// The table of service bases: its shape (which entries a line or an environment changes),
// the path parts, the ignored indices, the widget packages and the recorded-media rule.
#include "deploymentsettings.h"
#include "serviceenvironments.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using kivqplayer::ServiceEnvironments;
using kivqplayer::ServiceLine;

namespace {

// The order is part of the tests: the first three entries are those that a line changes, and the
// expected paths in the first test are matched by position. A new member belongs at the end unless
// lines change it too.
QStringList entries(const ServiceLine &line)
{
    return { line.coursewareApiUrl,   line.fileCdnUrl,    line.recordHlsUrl,
             line.dictApiUrl,         line.evaluateUrl,   line.widgetStoreUrl,
             line.courseCenterApiUrl, line.vocabularyUrl, line.dictSiteUrl };
}

// Counts the positions at which the two lines differ. Both lists come from entries(), so they have
// equal length and x.size() is a valid bound for y.
int differing(const ServiceLine &a, const ServiceLine &b)
{
    const QStringList x = entries(a);
    const QStringList y = entries(b);
    int count = 0;
    for (int i = 0; i < x.size(); ++i)
        count += x.at(i) != y.at(i);
    return count;
}

ServiceLine lineOf(int environment, int line)
{
    ServiceEnvironments table;
    table.setCurrent(environment);
    table.setCurrentLineIndex(line);
    return table.currentLine();
}

TEST(ServiceEnvironments, StartsOnProductionLineOne)
{
    ServiceEnvironments table;
    EXPECT_EQ(table.current(), 0);
    EXPECT_EQ(table.currentLineIndex(), 0);
    const ServiceLine line = table.currentLine();
    // Matched by position with entries(): "/v5.1/" belongs to coursewareApiUrl, "/v1/form/score"
    // to evaluateUrl and "/notebookweb/" to vocabularyUrl.
    const QStringList paths
        = { "/v5.1/", "/", "/", "/", "/v1/form/score", "/", "/", "/notebookweb/", "/" };
    const QStringList values = entries(line);
    for (int i = 0; i < values.size(); ++i) {
        const QUrl url(values.at(i));
        EXPECT_EQ(url.scheme(), "https") << values.at(i).toStdString();
        EXPECT_FALSE(url.host().isEmpty()) << values.at(i).toStdString();
        EXPECT_EQ(url.path(), paths.at(i)) << values.at(i).toStdString();
    }
}

TEST(ServiceEnvironments, OutOfRangeIndicesChangeNothing)
{
    ServiceEnvironments table;
    table.setCurrent(1);
    table.setCurrentLineIndex(2);
    // 3 is one past the last index and -1 one before the first. The table stands on 1 and 2
    // beforehand, so a fallback to 0 would be noticed as well.
    for (int bad : { 3, -1 }) {
        table.setCurrent(bad);
        table.setCurrentLineIndex(bad);
        EXPECT_EQ(table.current(), 1);
        EXPECT_EQ(table.currentLineIndex(), 2);
    }
}

// Three differences together with equal entries from the fourth on prove that exactly the first
// three change with the line. Between environments the same line index is compared, so all nine
// differences come from the environment alone.
TEST(ServiceEnvironments, LinesChangeTheFirstThreeEntriesEnvironmentsAllNine)
{
    for (int environment = 0; environment < 3; ++environment) {
        for (int line = 1; line < 3; ++line) {
            const ServiceLine first = lineOf(environment, 0);
            const ServiceLine other = lineOf(environment, line);
            EXPECT_EQ(differing(first, other), 3);
            EXPECT_EQ(entries(first).mid(3), entries(other).mid(3));
        }
        if (environment > 0) {
            EXPECT_EQ(differing(lineOf(0, 1), lineOf(environment, 1)), 9);
        }
    }
}

TEST(ServiceEnvironments, HandedOutLinesStayAsTheyWere)
{
    ServiceEnvironments table;
    const ServiceLine before = table.currentLine();
    table.setCurrentLineIndex(1);
    EXPECT_EQ(entries(before), entries(lineOf(0, 0)));
    EXPECT_NE(entries(table.currentLine()), entries(before));
}

// The type is compared without regard to case, so "PPTX", "ppt" and "Ppt" all give the ppt
// package, while an empty or other type such as "choice" gives the exercise package. Environment 1
// adds "-yz" to the id; 0 and 2 do not.
TEST(ServiceEnvironments, WidgetPackages)
{
    struct Case
    {
        int environment;
        const char *type;
        const char *id;
    };
    const Case cases[]
        = { { 0, "", "com.varnuk.widget.exercise" },  { 0, "choice", "com.varnuk.widget.exercise" },
            { 0, "PPTX", "com.varnuk.widget.ppt" },   { 1, "", "com.varnuk.widget.exercise-yz" },
            { 1, "ppt", "com.varnuk.widget.ppt-yz" }, { 2, "Ppt", "com.varnuk.widget.ppt" } };
    for (const Case &c : cases) {
        ServiceEnvironments table;
        table.setCurrent(c.environment);
        const auto package = table.widgetPackageName(QString::fromLatin1(c.type));
        EXPECT_EQ(package.first, QString::fromLatin1(c.id)) << c.environment << c.type;
        EXPECT_EQ(package.second, "0.1.0");
    }
}

// isRecordUrl is static and judges the address alone, without knowing the selected line. Upper
// case must still match, and an empty address is not recorded media.
TEST(ServiceEnvironments, RecordedMediaOnlyOnTheSecondLine)
{
    for (int environment = 0; environment < 3; ++environment) {
        const QString second = lineOf(environment, 1).recordHlsUrl + "a/b/index.m3u8";
        EXPECT_TRUE(ServiceLine::isRecordUrl(second));
        EXPECT_TRUE(ServiceLine::isRecordUrl(second.toUpper()));
        EXPECT_FALSE(ServiceLine::isRecordUrl(lineOf(environment, 0).recordHlsUrl + "x.m3u8"));
        EXPECT_FALSE(ServiceLine::isRecordUrl(lineOf(environment, 2).recordHlsUrl + "x.m3u8"));
    }
    EXPECT_FALSE(ServiceLine::isRecordUrl(QString()));
}

// Keys count from zero like the setters, so env1 and line2 are what lineOf(1, 2) reads. One base
// ends in a slash and the other does not; both must be joined to their path with a single slash.
TEST(ServiceEnvironments, HostsComeFromTheDeploymentSettings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kivplayer.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[services]\n"
               "env1\\line2\\coursewareApi=http://127.0.0.1:9000/\n"
               "env1\\vocabulary=http://127.0.0.1:9001\n"
               "recordHostName=media.example.test\n");
    // Closing writes out the buffered text; reloading earlier could read an empty file.
    file.close();
    kivqbase::DeploymentSettings::reload(path);
    const ServiceLine line = lineOf(1, 2);
    EXPECT_EQ(line.coursewareApiUrl, "http://127.0.0.1:9000/v5.1/");
    EXPECT_EQ(line.vocabularyUrl, "http://127.0.0.1:9001/notebookweb/");
    EXPECT_TRUE(ServiceLine::isRecordUrl("https://MEDIA.example.test/x.m3u8"));
    // The settings are shared by the whole process, so they are turned away from the temporary
    // file before other tests run.
    kivqbase::DeploymentSettings::reload("/nonexistent/kivplayer.ini");
}

} // namespace
