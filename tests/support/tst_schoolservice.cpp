// The school-service command with the sample school, as the demo starts it: it prints its URL
// first and writes deployment settings that point the player's every service at it with the
// school's keys; the player's own downloader fetches each courseware through them (content
// under the cipher, resource list, files, segments, keys); the encrypted HLS medium decrypts
// only with its key mixed with the course id; the media link seeks; the dictionary and the
// widget store answer; and nothing unpublished of the school's folders is served.
#include "abstractplayer.h"
#include "coursewaredownloader.h"
#include "coursewaredownloadmanager.h"
#include "coursewareloader.h"
#include "coursewarestorage.h"
#include "crypt.h"
#include "deploymentsettings.h"
#include "hlskey.h"
#include "loading/requesttransport.h"
#include "model/lasermanager.h"
#include "model/mediaresource.h"
#include "playersettings.h"
#include "runtime/courseware.h"
#include "runtime/runtimerecords.h"
#include "runtime/story.h"
#include "sampleschool.h"
#include "serviceenvironments.h"

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpSocket>
#include <QtTest>

using localschool::SampleSchool;

namespace {

// Upper limits, not delays: a wait ends as soon as its event arrives. kStartMs also covers the
// service's shutdown, and kDownloadMs a whole courseware with its files.
const int kStartMs = 10000;
const int kReplyMs = 5000;
const int kDownloadMs = 60000;

// A default Reply, with status 0 and no body, is what get() returns when no answer came in time,
// so a comparison with an expected status then fails.
struct Reply
{
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    // HTTP header names do not depend on case. The first match counts if a header is repeated, and
    // a missing one gives an empty value, which toInt() turns into 0.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &pair : headers) {
            if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
                return pair.second;
        }
        return QByteArray();
    }
};

// AES-128-CBC with PKCS#7 padding; empty when the padding does not hold.
QByteArray decryptSegment(const QByteArray &key, const QByteArray &iv, const QByteArray &data)
{
    std::string plain;
    try {
        // The key's length is passed along but the IV's is not: the cipher reads one block from
        // the pointer, so iv must hold 16 bytes.
        CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption cipher(
            reinterpret_cast<const CryptoPP::byte *>(key.constData()), size_t(key.size()),
            reinterpret_cast<const CryptoPP::byte *>(iv.constData()));
        // With true as its third argument the source pumps all data and ends the message within
        // its constructor, so plain is complete after this statement. The source owns the filter
        // and the filter owns the sink, so the two objects made with new are not leaked.
        CryptoPP::StringSource(
            reinterpret_cast<const CryptoPP::byte *>(data.constData()), size_t(data.size()), true,
            new CryptoPP::StreamTransformationFilter(cipher, new CryptoPP::StringSink(plain)));
    } catch (const CryptoPP::Exception &) {
        // Bad padding, data that is not whole blocks and a key of the wrong length all end here. A
        // wrong key still yields valid-looking padding about once in 256 times, so callers test
        // the result with isTransportStream rather than for emptiness.
        return QByteArray();
    }
    return QByteArray::fromStdString(plain);
}

// Transport stream packets are 188 bytes long and start with 0x47. Looking at two packets makes a
// chance match in encrypted bytes about 1 in 65536 instead of 1 in 256. The size check comes first
// because it keeps at(188) within the data, and makes an empty array false.
bool isTransportStream(const QByteArray &bytes)
{
    return bytes.size() >= 2 * 188 && bytes.at(0) == 0x47 && bytes.at(188) == 0x47;
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened reads as empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The player as its loader sees it, without a view.
class LoaderPlayer : public kivqplayer::AbstractPlayer
{
public:
    kivqplayer::PlayerSettings *settings() override { return &m_settings; }
    QWidget *view() const override { return nullptr; }

private:
    // Lives as long as the player, so a test can read back after a load what was stored in it.
    kivqplayer::PlayerSettings m_settings;
};

// Every slice of the first story has its playlist in memory, which names segments only.
QString unaddressedSlice(const kivqplayer::Courseware &courseware)
{
    // Returns the resource id of the first slice that fails, or an empty text when all pass. The
    // courseware needs at least one story, so callers load it first.
    const kivqplayer::Story &story = *courseware.storyAt(0);
    for (int i = 0; i < story.primaryMediaCount(); ++i) {
        const kiv::MediaResource &slice = *story.primaryMediaAt(i);
        // The content must be the playlist's own text, and its tag the course id, which an
        // encrypted medium's key has to be mixed with.
        if (!QString::fromStdString(slice.content).startsWith("#EXTM3U")
            || slice.contentTag != courseware.id().toStdString())
            return QString::fromStdString(slice.res);
    }
    return QString();
}

} // namespace

// One service process and one read of the school serve all tests. initTestCase also loads the
// service's settings for the whole process, so the player classes created later find their
// addresses there.
class SchoolServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void settingsPointAtTheService();
    void contentComesUnderTheCipher_data();
    void contentComesUnderTheCipher();
    void downloadsEachCourseware_data();
    void downloadsEachCourseware();
    void loadsOnlineAndOffline_data();
    void loadsOnlineAndOffline();
    void encryptedMediumNeedsTheCourseId();
    void mediaLinkSeeks();
    void dictionaryAndWidgetStoreAnswer();
    void keepsUnpublishedFilesPrivate_data();
    void keepsUnpublishedFilesPrivate();

private:
    // Takes a whole URL or a path without a leading slash. A body turns the GET into a POST.
    Reply get(const QString &pathOrUrl, const QList<QPair<QByteArray, QByteArray>> &headers = {},
              const QByteArray &postBody = QByteArray());
    // The status of a GET of the path exactly as given, which a URL would have normalised.
    int rawStatus(const QByteArray &path);

    QProcess m_service;
    QTemporaryDir m_folder;
    QString m_settings;
    QString m_url; // with a trailing "/"
    SampleSchool m_school;
    QNetworkAccessManager m_network;
};

void SchoolServiceTest::initTestCase()
{
    QString error;
    // Read before the data functions run, since several of them take their rows from m_school.
    QVERIFY2(SampleSchool::read(KIV_SAMPLE_SCHOOL, KIV_SAMPLE_SCHOOL_MADE, &m_school, &error),
             qPrintable(error));
    m_settings = m_folder.filePath("kivplayer.ini");
    // Error output goes straight to the test's own, which leaves standard output for the URL line
    // that is parsed below.
    m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_service.start(KIV_SCHOOL_SERVICE, { "--root", KIV_SAMPLE_SCHOOL, "--settings", m_settings });
    QVERIFY(m_service.waitForStarted(kStartMs));
    // Also stops waiting when the process has ended. A service that fails at start then gives an
    // empty line and fails the pattern at once, instead of after the full ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(m_service.canReadLine() || m_service.state() != QProcess::Running,
                             kStartMs);
    m_url = QString::fromUtf8(m_service.readLine()).trimmed();
    // The pattern insists on the closing slash, because get() appends paths directly to m_url and
    // the settings test uses it as a prefix.
    QVERIFY2(QRegularExpression("^http://127\\.0\\.0\\.1:\\d+/$").match(m_url).hasMatch(),
             qPrintable(m_url));
    // The settings are complete once the URL is out.
    kivqbase::DeploymentSettings::reload(m_settings);
    // Confirms that the settings in force come from the file just written, not from another place
    // they may be looked for.
    QCOMPARE(kivqbase::DeploymentSettings::sourcePath(), m_settings);
}

void SchoolServiceTest::cleanupTestCase()
{
    // Lets go of the settings in the temporary folder, which is removed together with this object.
    kivqbase::DeploymentSettings::reload(QStringLiteral("/nonexistent"));
    m_service.terminate();
    // Asks that the process has ended, whatever its exit code.
    QVERIFY(m_service.waitForFinished(kStartMs));
}

Reply SchoolServiceTest::get(const QString &pathOrUrl,
                             const QList<QPair<QByteArray, QByteArray>> &headers,
                             const QByteArray &postBody)
{
    // Links that the service hands out are complete and are used as they are; other paths are
    // joined to m_url, whose slash they must not repeat.
    QNetworkRequest request(QUrl(pathOrUrl.startsWith("http") ? pathOrUrl : m_url + pathOrUrl));
    for (const auto &header : headers)
        request.setRawHeader(header.first, header.second);
    QNetworkReply *reply
        = postBody.isNull() ? m_network.get(request) : m_network.post(request, postBody);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    Reply result;
    // isFinished() covers a reply that is already done, for which the spy would wait in vain.
    if (reply->isFinished() || finished.wait(kReplyMs)) {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
        result.headers = reply->rawHeaderPairs();
    }
    // Deleted from the event loop later; the result holds its own copies of what was read.
    reply->deleteLater();
    return result;
}

// Gives -1 when the connection fails and -2 when no proper status line arrives. Neither can be
// mistaken for an HTTP status.
int SchoolServiceTest::rawStatus(const QByteArray &path)
{
    const QUrl url(m_url);
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port()));
    if (!socket.waitForConnected(kReplyMs))
        return -1;
    // Written by hand so that dots and escapes in the path reach the service unchanged. The
    // blocking waits are fine here because the service is a separate process and does not need
    // this thread's event loop.
    socket.write("GET " + path + " HTTP/1.1\r\nHost: " + url.authority().toLatin1() + "\r\n\r\n");
    // The status line is all it takes; the service may keep the connection open.
    QByteArray answer;
    // The line may arrive in pieces, so reading goes on until its end is there, or until the
    // service closes the connection or sends nothing for kReplyMs.
    while (!answer.contains("\r\n") && socket.waitForReadyRead(kReplyMs))
        answer += socket.readAll();
    const auto status
        = QRegularExpression("^HTTP/1\\.1 (\\d{3}) ").match(QString::fromLatin1(answer));
    return status.hasMatch() ? status.captured(1).toInt() : -2;
}

// What the player reads from the file: every base of every environment and line on this
// server, the school's dictionary keys, and the demo's sign-in.
void SchoolServiceTest::settingsPointAtTheService()
{
    // The file holds keys, so its owner alone may read and write it. Qt reports the owner's rights
    // a second time as those of the current user, so both pairs belong in the expected value.
    QCOMPARE(QFile::permissions(m_settings),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                 | QFileDevice::WriteUser);
    kivqplayer::ServiceEnvironments environments;
    for (int environment = 0; environment < kivqplayer::ServiceEnvironments::kCount;
         ++environment) {
        // The environment is chosen before the line, and currentLine() then answers for that pair.
        environments.setCurrent(environment);
        for (int line = 0; line < kivqplayer::ServiceEnvironments::kLineCount; ++line) {
            environments.setCurrentLineIndex(line);
            const kivqplayer::ServiceLine bases = environments.currentLine();
            // m_url ends in a slash, so the port has to match as a whole: with port 4100, a base
            // on port 41000 would not pass.
            for (const QString &base :
                 { bases.coursewareApiUrl, bases.fileCdnUrl, bases.recordHlsUrl, bases.dictApiUrl,
                   bases.evaluateUrl, bases.widgetStoreUrl, bases.courseCenterApiUrl,
                   bases.vocabularyUrl, bases.dictSiteUrl })
                QVERIFY2(base.startsWith(m_url), qPrintable(base));
        }
    }
    QCOMPARE(kivqbase::DeploymentSettings::text("dictionary/appKey"),
             m_school.keys.dictionaryAppKey);
    QCOMPARE(kivqbase::DeploymentSettings::text("dictionary/appSecret"),
             m_school.keys.dictionaryAppSecret);
    // The demo's values are read straight from the file, as plain INI entries.
    const QSettings demo(m_settings, QSettings::IniFormat);
    QCOMPARE(demo.value("demo/tenantId").toString(), m_school.keys.tenantId);
    QCOMPARE(demo.value("demo/userSign").toString(), m_school.keys.userSign);
    QCOMPARE(demo.value("demo/userId").toString(), m_school.keys.userId);
    QStringList ids;
    for (const SampleSchool::Courseware &courseware : m_school.coursewares)
        ids << courseware.id;
    // One text with single spaces between the ids, in the order the school lists its coursewares.
    // A different order fails as well.
    QCOMPARE(demo.value("demo/coursewareIds").toString().split(' '), ids);
}

void SchoolServiceTest::contentComesUnderTheCipher_data()
{
    QTest::addColumn<QString>("id");
    for (const SampleSchool::Courseware &courseware : m_school.coursewares)
        QTest::newRow(qPrintable(courseware.id)) << courseware.id;
}

// Each part of each content is sealed for the key of the fetch, in as many parts as the
// school says; the downloader below proves they open.
void SchoolServiceTest::contentComesUnderTheCipher()
{
    QFETCH(QString, id);
    const SampleSchool::Courseware &entry = *m_school.courseware(id);
    QString publicKey;
    QString privateKey;
    // A fresh pair for this one fetch. The private half stays unused, as the test looks at the
    // sealed form and does not open it.
    QVERIFY(kivqbase::crypt::genKeys(publicKey, privateKey));
    // The key is percent-encoded because characters such as + and = have a meaning of their own in
    // a query.
    const Reply first = get("v5.1/courseware_contents/" + id
                                + "?part=1&key=" + QUrl::toPercentEncoding(publicKey),
                            { { "X-Tenant-Id", m_school.keys.tenantId.toUtf8() },
                              { "X-User-Sign", m_school.keys.userSign.toUtf8() } });
    QCOMPARE(first.status, 200);
    QCOMPARE(first.header("encrypted"), QByteArray("true"));
    QVERIFY(!first.header("cipherKey").isEmpty());
    // One part is fetched, and this header tells the client how many there are to ask for.
    QCOMPARE(first.header("totalNumber").toInt(), entry.parts);
    const QJsonValue data = QJsonDocument::fromJson(first.body).object().value("data");
    // Sealed data is a single string, where plain JSON content would be an object. The word
    // checked next stands in the courseware's clear text, so finding it would mean the content had
    // gone out unsealed.
    QVERIFY(data.isString());
    QVERIFY(!data.toString().contains("courseware"));
}

void SchoolServiceTest::downloadsEachCourseware_data()
{
    // The same rows, one for each courseware of the school.
    contentComesUnderTheCipher_data();
}

// The player's own downloader, on the settings the command wrote: the content decrypts to
// the courseware's text, every listed file arrives whole, the playlists are stored.
void SchoolServiceTest::downloadsEachCourseware()
{
    QFETCH(QString, id);
    const SampleSchool::Courseware &entry = *m_school.courseware(id);
    // Starts empty, so whatever is found in it below was fetched by this job. It is declared
    // before the manager and therefore outlives it.
    QTemporaryDir cache;
    kivqplayer::CoursewareDownloadManager manager(cache.path());
    kivqplayer::CoursewareDownloader job(&manager);
    // Both spies are in place before download() starts the job. A true result from download()
    // means that it started; the outcome comes with the finished signal.
    QSignalSpy finished(&job, &kivqplayer::CoursewareDownloader::finished);
    QSignalSpy refused(&job, &kivqplayer::CoursewareDownloader::authenticationRequested);
    QVERIFY(job.download(m_school.keys.tenantId, m_school.keys.userSign, m_school.keys.userId, id));
    QVERIFY(finished.wait(kDownloadMs));
    // Checked before the result code, so a refused sign-in is reported as such and not as a
    // general failure.
    QCOMPARE(refused.count(), 0);
    QCOMPARE(finished.first().at(0).toInt(), 0);
    // The third argument is the courseware's modification time, which must match the one the
    // school states.
    QCOMPARE(finished.first().at(2).toDateTime(), entry.lastModified);

    // The storage keeps the content by courseware and user, so it is asked for with the same user
    // id that the download was given.
    const QJsonObject stored
        = QJsonDocument::fromJson(manager.storage()->getContent(id, m_school.keys.userId).toUtf8())
              .object();
    QVERIFY(stored.value("content").toString()
            == QString::fromUtf8(readAll(m_school.filePath(entry.xml))));
    const QJsonArray playlists = stored.value("m3u8s").toArray();
    QCOMPARE(playlists.size(), entry.playlists.size());
    for (const QJsonValue &playlist : playlists)
        QVERIFY(playlist.toObject().value("content").toString().startsWith("#EXTM3U"));

    // The offline list does not name the segments and keys of the playlists, so these are added
    // from the folders on disk.
    QStringList files = entry.files;
    for (const QString &resourceId : entry.playlists) {
        const QDir folder(m_school.filePath(m_school.playlist(resourceId)->folder));
        for (const QString &name : folder.entryList({ "*.ts", "*.key" }, QDir::Files))
            files << m_school.playlist(resourceId)->folder + '/' + name;
    }
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        // Segments and keys are stored under the courseware's id and other files in the common
        // folder res, both by bare file name. For sample-lesson, a/b.ts is expected at
        // sample-lesson/b.ts and a/c.png at res/c.png.
        const bool own = name.endsWith(".ts") || name.endsWith(".key");
        const QString local = QDir(cache.path()).filePath((own ? id : "res") + '/' + name);
        QVERIFY2(readAll(local) == readAll(m_school.filePath(file)), qPrintable(local));
    }
}

void SchoolServiceTest::loadsOnlineAndOffline_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("laserStrokes"); // fetched before the build, as the loader must
    // The counts are properties of the content: the lesson has a laser track with two strokes, the
    // large courseware has none.
    QTest::newRow("sample-lesson") << "sample-lesson" << 2;
    QTest::newRow("sample-large") << "sample-large" << 0;
}

// The player's loader on the settings the command wrote: online, every primary slice gets
// its playlist and the course id; after the downloader, the same offline, from the files.
void SchoolServiceTest::loadsOnlineAndOffline()
{
    QFETCH(QString, id);
    QFETCH(int, laserStrokes);
    // Shared by the loader, its store and later the downloader, so that loadOffline finds what the
    // downloader has put there.
    QTemporaryDir root;
    LoaderPlayer player;
    kivqplayer::RequestTransport transport;
    // The addresses come from the settings that initTestCase loaded. They and the sign-in are set
    // before load(), which sends its requests through this transport.
    transport.setServiceUrls(kivqplayer::ServiceEnvironments().currentLine());
    transport.setAuthentication(m_school.keys.tenantId, m_school.keys.userSign,
                                m_school.keys.accessToken);
    kivqplayer::CoursewareStorage store;
    QVERIFY(store.open(root.filePath("kivplayer.dat")));
    kivqplayer::CoursewareLoader loader(&player, nullptr, &transport, &store, root.path());
    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware(&records);
    QSignalSpy loaded(&loader, &kivqplayer::CoursewareLoader::finished);
    QVERIFY(loader.load(&courseware, id));
    QVERIFY(loaded.wait(kDownloadMs));
    QCOMPARE(loaded.first().at(0).toInt(), 0);
    QVERIFY(courseware.storyCount() > 0);
    // Compared with an empty text rather than tested for emptiness, so a failure prints the slice
    // that has no playlist or the wrong id.
    QCOMPARE(unaddressedSlice(courseware), QString());
    // The strokes must be there by the time the loader reports that it has finished.
    QCOMPARE(courseware.laserManager()->GetLaserCount(), laserStrokes);
    // The loader gives this address without the closing slash that m_url has.
    QCOMPARE(loader.m3u8ServiceUrl() + '/', m_url);
    // The transport was given the tenant, the signature and the token but no user id; after the
    // load the player's settings must hold the right one.
    QCOMPARE(player.settings()->userId(), m_school.keys.userId);

    kivqplayer::CoursewareDownloadManager manager(root.path());
    kivqplayer::CoursewareDownloader job(&manager);
    QSignalSpy downloaded(&job, &kivqplayer::CoursewareDownloader::finished);
    // Has to finish before loadOffline, which reads the files this job writes.
    QVERIFY(job.download(m_school.keys.tenantId, m_school.keys.userSign, m_school.keys.userId, id));
    QVERIFY(downloaded.wait(kDownloadMs));
    QCOMPARE(downloaded.first().at(0).toInt(), 0);
    // A new object, so playlists left from the online load cannot make the offline check pass.
    kivqplayer::Courseware offline(&records);
    // Unlike load(), this has done its work when it returns, so there is no signal to wait for.
    QVERIFY(loader.loadOffline(&offline, id));
    QCOMPARE(unaddressedSlice(offline), QString());
    const kiv::MediaResource &slice = *offline.storyAt(0)->primaryMediaAt(0);
    // Multiline mode lets ^ and $ match at each line of the playlist. The capture leaves out the
    // leading slash: a line /a.ts gives a.ts, which must then exist in the courseware's folder
    // below the root.
    const auto segment = QRegularExpression("^/(\\S+\\.ts)$", QRegularExpression::MultilineOption)
                             .match(QString::fromStdString(slice.content));
    QVERIFY2(segment.hasMatch(), slice.content.c_str());
    QVERIFY(QFileInfo(QDir(root.filePath(id)).filePath(segment.captured(1))).isFile());
}

void SchoolServiceTest::encryptedMediumNeedsTheCourseId()
{
    const SampleSchool::Playlist &medium = *m_school.playlist("hls-lesson");
    // The rest of the test means nothing for a medium without a key.
    QVERIFY(!medium.key.isEmpty());
    const Reply playlist = get(medium.folder + "/index.m3u8");
    QCOMPARE(playlist.status, 200);
    // The captured address has no leading slash, as get() expects. The 32 hexadecimal digits of
    // the IV make the 16 bytes that decryptSegment needs.
    const auto key
        = QRegularExpression("#EXT-X-KEY:METHOD=AES-128,URI=\"/([^\"]+)\",IV=0x([0-9a-fA-F]{32})")
              .match(QString::fromUtf8(playlist.body));
    QVERIFY2(key.hasMatch(), playlist.body.constData());
    const auto segment = QRegularExpression("^/(\\S+\\.ts)$", QRegularExpression::MultilineOption)
                             .match(QString::fromUtf8(playlist.body));
    QVERIFY(segment.hasMatch());

    const Reply keyFile = get(key.captured(1));
    QCOMPARE(keyFile.status, 200);
    QString error;
    // The service hands out the key as supplied, not mixed with the course id. The mixing is left
    // to the player.
    QCOMPARE(keyFile.body, HlsKey::parseSupplied(medium.key, &error));
    const Reply bytes = get(segment.captured(1));
    QCOMPARE(bytes.status, 200);
    // Shows that the segment really is encrypted, without which the checks below would prove
    // nothing about the key.
    QVERIFY(!isTransportStream(bytes.body));
    const QByteArray iv = QByteArray::fromHex(key.captured(2).toLatin1());
    const QByteArray mixed = HlsKey::fromSupplied(medium.key, medium.coursewareId, &error);
    // The same segment and IV are used in the three attempts, so the key alone decides the
    // outcome.
    QVERIFY(isTransportStream(decryptSegment(mixed, iv, bytes.body)));
    // The supplied key alone, or mixed with another course, opens nothing.
    QVERIFY(!isTransportStream(decryptSegment(keyFile.body, iv, bytes.body)));
    const QByteArray other = HlsKey::fromSupplied(medium.key, "another-course", &error);
    QVERIFY(!isTransportStream(decryptSegment(other, iv, bytes.body)));
}

void SchoolServiceTest::mediaLinkSeeks()
{
    const QString link
        = QSettings(m_settings, QSettings::IniFormat).value("demo/mediaLink").toString();
    QVERIFY2(link.startsWith(m_url), qPrintable(link));
    // Both ends of a range count, so 100-199 is 100 bytes, which matches mid(100, 100) of the
    // file.
    const Reply part = get(link, { { "Range", "bytes=100-199" } });
    // 206 stands for partial content. A server that ignored the range would answer 200 with the
    // whole file, and a player could not seek by it.
    QCOMPARE(part.status, 206);
    QCOMPARE(part.body, readAll(m_school.filePath(m_school.mediaLink)).mid(100, 100));
}

void SchoolServiceTest::dictionaryAndWidgetStoreAnswer()
{
    const QString word = "colour";
    // The signature covers both languages and the word, so these must be the same as in the path
    // and the body of the request.
    const QByteArray sign
        = kivqplayer::RequestTransport::dictionarySignature("en", "cn", word).toLatin1();
    // The body makes this a POST. The word goes into the form as it is, which suits plain letters;
    // one with spaces or symbols would have to be escaped.
    const Reply lookup = get("v10/quick/en/cn",
                             { { "varnuk-appkey", m_school.keys.dictionaryAppKey.toLatin1() },
                               { "varnuk-appsign", sign },
                               { "Content-Type", "application/x-www-form-urlencoded" } },
                             "word=" + word.toUtf8());
    QCOMPARE(lookup.status, 200);
    // A missing level of the JSON gives an empty object or array instead of an error, so an
    // unexpected answer shows up as a wrong entry count.
    const QJsonObject data = QJsonDocument::fromJson(lookup.body).object().value("data").toObject();
    const QJsonArray entries = data.value("entries").toArray();
    QCOMPARE(entries.size(), 1);
    // The pronunciation plays from the school itself.
    const QString audio = entries.at(0)
                              .toObject()
                              .value("pronounces")
                              .toArray()
                              .at(0)
                              .toObject()
                              .value("audioUrl")
                              .toString();
    QVERIFY2(audio.startsWith(m_url), qPrintable(audio));
    // The address in the entry is complete, so it is fetched just as a player would fetch it.
    QCOMPARE(get(audio).status, 200);

    const Reply entry = get("v1/instance/entry_page?widgetKey=sample-quiz");
    const QString page = QJsonDocument::fromJson(entry.body)
                             .object()
                             .value("data")
                             .toObject()
                             .value("entry_page")
                             .toString();
    // Prints the whole answer on failure, since page is empty when the store returned something
    // else.
    QVERIFY2(page.startsWith(m_url), entry.body.constData());
    const Reply html = get(page);
    // The address has to lead to a real page as well, not just look like one of this service.
    QCOMPARE(html.status, 200);
    QVERIFY(html.body.contains("<html"));
}

void SchoolServiceTest::keepsUnpublishedFilesPrivate_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    // Shows that the service does answer for a published path, so the refusals below are not
    // simply a server that turns everything down.
    QTest::newRow("published, for comparison") << QByteArray("/media/sound-click.mp3") << 200;
    // Files that are not published get 404, as if they did not exist; paths that try to leave a
    // folder get 400.
    QTest::newRow("the description and its keys") << QByteArray("/school.json") << 404;
    QTest::newRow("a courseware's plain text") << QByteArray("/coursewares/lesson.xml") << 404;
    QTest::newRow("the clear source of the HLS medium")
        << QByteArray("/sources/hls-blue.mp4") << 404;
    QTest::newRow("the made folder's stamp") << QByteArray("/made.stamp") << 404;
    QTest::newRow("a climb out of a published folder")
        << QByteArray("/media/../school.json") << 400;
    // %2e is an escaped dot, so this path becomes the one in the row above once decoded and must
    // get the same answer.
    QTest::newRow("an encoded climb") << QByteArray("/media/%2e%2e/school.json") << 400;
}

void SchoolServiceTest::keepsUnpublishedFilesPrivate()
{
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    // A failed connection gives a negative number and so cannot pass for a refusal.
    QCOMPARE(rawStatus(path), status);
}

QTEST_GUILESS_MAIN(SchoolServiceTest)
#include "tst_schoolservice.moc"
