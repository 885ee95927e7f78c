// The deployment settings file: where it is looked for, and what a missing or bad value reads as.
#include "deploymentsettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kivqbase::DeploymentSettings;

namespace {

// The QFile closes on return, so the bytes are in the file before the caller reloads.
QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &text)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

} // namespace

TEST(DeploymentSettings, ReadsTheNamedFileAndFallsBackPerKey)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "a.ini",
                                   "[services]\nhost=http://127.0.0.1:8080/\n"
                                   "[limits]\nreplyBytes=1024\nbad=12x\n");
    // The settings sit behind static functions and outlast a test, so each test calls reload()
    // before it reads.
    DeploymentSettings::reload(path);
    EXPECT_EQ(DeploymentSettings::sourcePath(), path);
    EXPECT_EQ(DeploymentSettings::text("services/host"), "http://127.0.0.1:8080/");
    EXPECT_EQ(DeploymentSettings::text("services/other", "none"), "none");
    EXPECT_EQ(DeploymentSettings::number("limits/replyBytes", 7), 1024);
    // "12x" starts with a number but is not one, so the default 7 comes back, not 12.
    EXPECT_EQ(DeploymentSettings::number("limits/bad", 7), 7);
    EXPECT_EQ(DeploymentSettings::number("limits/absent", 7), 7);
}

TEST(DeploymentSettings, EnvironmentNamesTheFile)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "b.ini", "[store]\nkey=from-env\n");
    // The variable must be set before reload(), which looks it up when given no path; it is
    // cleared at the end so that later tests do not inherit it.
    qputenv(DeploymentSettings::environmentVariable().toLatin1(), path.toUtf8());
    DeploymentSettings::reload();
    EXPECT_EQ(DeploymentSettings::text("store/key"), "from-env");
    qunsetenv(DeploymentSettings::environmentVariable().toLatin1());
}

TEST(DeploymentSettings, MissingFileKeepsEveryDefault)
{
    // Whatever an earlier test loaded must be gone after this call, or its values would show
    // instead of the defaults.
    DeploymentSettings::reload("/nonexistent/kivplayer.ini");
    EXPECT_TRUE(DeploymentSettings::sourcePath().isEmpty());
    EXPECT_EQ(DeploymentSettings::text("store/key", "default"), "default");
    EXPECT_EQ(DeploymentSettings::number("limits/replyBytes", 33554432), 33554432);
}

// A file far beyond what settings take is not read, as if there were none: reading it would
// keep every key in memory.
TEST(DeploymentSettings, FileFarTooLargeIsNotRead)
{
    QTemporaryDir dir;
    // The key stands ahead of the filler, so reading even the start of the file would find it. The
    // growing size makes each filler name different, and the loop ends just past 1048576 bytes.
    QByteArray text = "[store]\nkey=kept\n[filler]\n";
    while (text.size() <= (1 << 20))
        text += "k" + QByteArray::number(text.size()) + "=" + QByteArray(64, 'x') + "\n";
    const QString path = writeFile(dir, "c.ini", text);
    DeploymentSettings::reload(path);
    EXPECT_TRUE(DeploymentSettings::sourcePath().isEmpty());
    EXPECT_EQ(DeploymentSettings::text("store/key", "default"), "default");
    // A refused file must not block the next one.
    DeploymentSettings::reload(writeFile(dir, "d.ini", "[store]\nkey=kept\n"));
    EXPECT_EQ(DeploymentSettings::text("store/key", "default"), "kept");
}
