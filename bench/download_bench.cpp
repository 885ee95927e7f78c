// Four download jobs fetching 500 segments in all (125 each, 16 KB) with their contents and
// lists, against raw QNetworkAccessManager with five parallel transfers of the same contents,
// lists and segments, each written to a file, plus the same four key generations. Both from
// the same local service, into fresh folders each round. Limit: 1.5 times the raw fetch.
#include "contentservice.h"
#include "coursewaredownloader.h"
#include "coursewaredownloadmanager.h"
#include "crypt.h"
#include "deploymentsettings.h"
#include "loadingbenchkit.h"
#include "resourcefiles.h"
#include "schoolserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>

namespace {

// Together 500 segments of 16,384 bytes, 8,192,000 bytes a round for either side.
constexpr int kJobs = 4;
constexpr int kSegments = 125;
constexpr int kSegmentBytes = 16 * 1024;

// Starts the jobs together on one manager and waits for them all. The manager and the loop are
// declared before the jobs, so they are destroyed after the jobs that use them.
bool runJobs(const QString &folder)
{
    kivqplayer::CoursewareDownloadManager manager(folder);
    QEventLoop loop;
    int left = kJobs;
    bool ok = true;
    std::vector<std::unique_ptr<kivqplayer::CoursewareDownloader>> jobs;
    for (int i = 0; i < kJobs; ++i) {
        jobs.push_back(std::make_unique<kivqplayer::CoursewareDownloader>(&manager));
        QObject::connect(jobs.back().get(), &kivqplayer::CoursewareDownloader::finished, &loop,
                         [&](int code) {
                             // A failed job clears ok but still counts down, so the others run to
                             // their end before the loop quits.
                             ok &= code == 0;
                             if (--left == 0)
                                 loop.quit();
                         });
        ok &= jobs.back()->download("tenant", "sign", "7", QStringLiteral("b%1").arg(i));
    }
    // A job that didn't start may never report its end, and left would then not reach 0, so the
    // wait is skipped.
    if (ok)
        loop.exec();
    return ok;
}

// Queues 127 requests a job (the content, the list and 125 segments), 508 in all, then works
// through them in that order. Replies are stored as they come, without decrypting, so the private
// keys go unused.
bool runRaw(const QString &folder, const QUrl &origin)
{
    QList<QNetworkRequest> requests;
    for (int i = 0; i < kJobs; ++i) {
        QString publicKey;
        QString privateKey;
        if (!kivqbase::crypt::genKeys(publicKey, privateKey))
            return false;
        QUrl url = origin.resolved(QUrl(QStringLiteral("/v5.1/courseware_contents/b%1").arg(i)));
        QUrlQuery query;
        query.addQueryItem("key", QString::fromLatin1(QUrl::toPercentEncoding(publicKey)));
        query.addQueryItem("part", "1");
        url.setQuery(query);
        QNetworkRequest content(url);
        content.setRawHeader("X-Tenant-Id", "tenant");
        content.setRawHeader("X-User-Sign", "sign");
        requests << content
                 << QNetworkRequest(origin.resolved(QUrl(QStringLiteral("/lists/b%1.txt").arg(i))));
        for (int s = 0; s < kSegments; ++s)
            requests << QNetworkRequest(
                origin.resolved(QUrl(QStringLiteral("/media/b%1/s%2.ts").arg(i).arg(s))));
    }
    QNetworkAccessManager manager;
    QEventLoop loop;
    int next = 0;
    int running = 0;
    bool ok = true;
    // A std::function, so that the finished handlers can call it again by name. It and the
    // counters are captured by reference, which holds because this function doesn't return until
    // the loop has ended.
    std::function<void()> launch = [&] {
        while (running < 5 && next < requests.size()) {
            // Fixed for this transfer and captured by value, since next has moved on by the time
            // the reply ends; it also gives the file a name of its own.
            const int index = next++;
            ++running;
            QNetworkReply *reply = manager.get(requests.at(index));
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, index] {
                QFile file(QDir(folder).filePath(QString::number(index)));
                // The chain stops at the first failure, so a transfer with an error creates no
                // file. An empty body writes 0 bytes and still passes. Failures don't stop the
                // queue.
                ok &= reply->error() == QNetworkReply::NoError && file.open(QIODevice::WriteOnly)
                    && file.write(reply->readAll()) >= 0;
                reply->deleteLater();
                --running;
                // Both conditions are needed: once request 508 is launched the queue is empty, but
                // up to four others may be in flight. Their handlers call launch(), which then
                // does nothing, and the last one brings running to 0 and quits.
                if (next >= requests.size() && running == 0)
                    loop.quit();
                else
                    launch();
            });
        }
    };
    launch();
    loop.exec();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Points the standard locations at Qt's test folders, away from the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    localschool::SchoolServer server;
    if (!server.listen())
        return 1;
    localschool::ContentService content(&server, "/v5.1/");
    content.setCredentials("tenant", "sign");
    localschool::ResourceFiles files(&server, "/");
    for (int i = 0; i < kJobs; ++i) {
        QStringList names;
        for (int s = 0; s < kSegments; ++s) {
            const QString name = QStringLiteral("media/b%1/s%2.ts").arg(i).arg(s);
            // The fill letter goes by segment number: s0 holds 'a', s25 holds 'z' and s26 starts
            // again at 'a'.
            files.addFile(name, QByteArray(kSegmentBytes, char('a' + s % 26)));
            names << name;
        }
        // This path must stay the same in three places: here, in the content's resourceUri and in
        // the raw side's request.
        files.addFile(QStringLiteral("lists/b%1.txt").arg(i), files.listOf(names));
        const QJsonObject body {
            { "coursewareId", QStringLiteral("b%1").arg(i) },
            { "content", "<courseware/>" },
            { "resourceUri",
              QJsonArray {
                  QJsonObject { { "resourceUri", QStringLiteral("lists/b%1.txt").arg(i) } } } }
        };
        content.addCourseware(QStringLiteral("b%1").arg(i),
                              { QJsonDocument(body).toJson(), 1, false, QDateTime(), false });
    }
    QTemporaryDir settingsDir;
    QFile ini(settingsDir.filePath("kivplayer.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    const QByteArray origin = server.url(QString()).toString().toUtf8();
    // Both addresses lead to the one local server, so the jobs fetch contents and files from where
    // the raw side does.
    ini.write("[services]\nenv0\\line0\\coursewareApi=" + origin
              + "\nenv0\\line0\\fileCdn=" + origin + "\n");
    // Closing flushes the buffered text to disk; before that, reload() could read an incomplete
    // file.
    ini.close();
    kivqbase::DeploymentSettings::reload(ini.fileName());

    std::unique_ptr<QTemporaryDir> folder;
    // Makes the new folder before the old one is deleted with its files, so a path from an earlier
    // call is no longer valid.
    const auto fresh = [&folder] {
        folder = std::make_unique<QTemporaryDir>();
        return folder->path();
    };
    // The jobs find the server through the settings loaded above, while the raw side is handed its
    // address.
    const double ratio = loadingbench::compare(
        "4 jobs, 500 segments / raw", 9, [&] { return runJobs(fresh()); },
        [&] { return runRaw(fresh(), server.url(QString())); }, 1.5);
    return ratio > 0 && ratio <= 1.5 ? 0 : 1;
}
