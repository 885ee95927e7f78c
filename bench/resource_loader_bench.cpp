// 200 files of 64 KB and 20 of 4 MB fetched by the resource loader, against raw
// QNetworkAccessManager GETs of the same files from the same local service, five at a time,
// each written to its own file. Limit: 1.2 times the raw fetch.
#include "loadingbenchkit.h"
#include "mediafolder.h"
#include "requesttransport.h"
#include "resourceloader.h"
#include "schoolserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

// A served file: its name, used both in the folder and after files/ in the URL, and the byte count
// a complete download must have.
struct Item
{
    QString name;
    qint64 size;
};

// Writes the served files and lists those it could open, so a file that cannot be created is left
// out of both sides' work alike.
QList<Item> makeFiles(const QString &folder)
{
    QList<Item> items;
    auto add = [&](const QString &name, int size) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return;
        QByteArray bytes(size, Qt::Uninitialized);
        // The cast keeps the low byte: small0.bin, a name of 10 characters, starts 10, 17, 24.
        // Every byte is set here, which the uninitialized array needs.
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + name.size());
        file.write(bytes);
        items.append({ name, size });
    };
    for (int i = 0; i < 200; ++i)
        add(QStringLiteral("small%1.bin").arg(i), 64 * 1024);
    for (int i = 0; i < 20; ++i)
        add(QStringLiteral("large%1.bin").arg(i), 4 * 1024 * 1024);
    return items;
}

// Removes the files of the previous round, leaving subfolders alone. Both fetches call it inside
// their timed part, so its cost falls on both.
void emptyFolder(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files))
        dir.remove(name);
}

// Queues all items at once and waits until loaded has come once per item. Only that signal ends
// the loop, so items must not be empty.
bool fetchWithLoader(kivqplayer::ResourceLoader *loader, const QList<Item> &items,
                     const QString &folder)
{
    emptyFolder(folder);
    QEventLoop loop;
    int left = items.size();
    bool ok = true;
    const auto connection = QObject::connect(loader, &kivqplayer::ResourceLoader::loaded, &loop,
                                             [&](const QString &, int code) {
                                                 ok = ok && code == 0;
                                                 if (--left == 0)
                                                     loop.quit();
                                             });
    for (const Item &item : items) {
        // For small12.bin the first argument is small12 and the second files/small12.bin, relative
        // to the root URL set in main.
        loader->download(item.name.section('.', 0, 0), QStringLiteral("files/") + item.name,
                         item.size, item.name, true, false);
    }
    loop.exec();
    // The loader is used again in the next round, while the slot refers to locals of this call.
    QObject::disconnect(connection);
    return ok;
}

// Keeps five downloads going as five chains: each finished reply starts the next item. The
// callbacks run in this thread's event loop, so the counters need no lock.
bool fetchRaw(QNetworkAccessManager *manager, const QString &root, const QList<Item> &items,
              const QString &folder)
{
    emptyFolder(folder);
    QEventLoop loop;
    int next = 0;
    int running = 0;
    bool ok = true;
    std::function<void()> startOne = [&] {
        // Takes the next item unchecked: the finished handler tests for one first, and the five
        // opening calls need at least five items.
        const Item item = items.at(next++);
        ++running;
        // Shared by both handlers of the reply, since the file must outlive this call.
        auto file = std::make_shared<QFile>(QDir(folder).filePath(item.name));
        ok = ok && file->open(QIODevice::WriteOnly);
        QNetworkReply *reply = manager->get(QNetworkRequest(QUrl(root + "files/" + item.name)));
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [reply, file] { file->write(reply->readAll()); });
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, file, item] {
            // Picks up bytes not yet delivered through readyRead, before the size is compared.
            file->write(reply->readAll());
            ok = ok && reply->error() == QNetworkReply::NoError && file->size() == item.size;
            file->close();
            reply->deleteLater();
            --running;
            // Once all items are started, the last replies bring running down from 4 to 0, and
            // only the final one quits the loop.
            if (next < items.size())
                startOne();
            else if (running == 0)
                loop.quit();
        });
    };
    for (int i = 0; i < 5; ++i)
        startOne();
    loop.exec();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir served;
    QTemporaryDir mine;
    QTemporaryDir raw;
    const QList<Item> items = makeFiles(served.path());

    // The service runs on a thread of its own, as a real one would not share the client's.
    QThread serviceThread;
    serviceThread.start();
    localschool::SchoolServer *server = nullptr;
    // A direct call runs the lambda at once in this thread, so server is set when its URL is read
    // below. It moves to the service thread last, because an object can only be pushed away from
    // the thread it lives in.
    QMetaObject::invokeMethod(
        &app,
        [&] {
            server = new localschool::SchoolServer;
            server->setFallback(localschool::MediaFolder::handler(served.path(), "/files/"));
            server->listen();
            server->moveToThread(&serviceThread);
        },
        Qt::DirectConnection);
    const QString root = server->url(QStringLiteral("/")).toString();

    kivqbase::RequestTransport transport(5);
    kivqplayer::ResourceLoader loader(&transport);
    loader.setLocalDir(mine.path());
    loader.setRootUrl(root);
    QNetworkAccessManager manager;

    const double ratio = loadingbench::compare(
        "220 files, five at once", 7, [&] { return fetchWithLoader(&loader, items, mine.path()); },
        [&] { return fetchRaw(&manager, root, items, raw.path()); }, 1.2);

    // The server is deleted in its own thread, and the call waits for that. It has to precede
    // quit, since it needs that thread's event loop still running.
    QMetaObject::invokeMethod(
        server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    serviceThread.quit();
    serviceThread.wait();
    return ratio >= 0 && ratio <= 1.2 ? 0 : 1;
}
