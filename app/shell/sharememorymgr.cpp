#include "sharememorymgr.h"

#include "iuserinfo.h"
#include "processinfo.h"
#include "utildata.h"
#include "utilpath.h"
#include "vntrace.h"

#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const int kLockWaitMs = 5000;
// A line per running client is far below this; a file beyond it was not written by a client,
// and reading it whole would take the memory of every client that starts.
const qint64 kMostFileBytes = 1 << 20;

// Holds the lock file for one read-and-rewrite; its name is not QSettings' own "<file>.lock",
// which QSettings takes inside each write and would wait on forever. When the lock cannot be had in
// time the operation goes on unguarded rather than hang the client.
class RegistryLock
{
public:
    // The guard file lies in the same folder as the registry. QLockFile's destructor unlocks it,
    // so the lock lasts for the scope of this object.
    RegistryLock()
        : m_lock(vn::UtilPath::appDataPath(true) + QStringLiteral("/shareAccount.guard"))
    {
        m_lock.tryLock(kLockWaitMs);
    }

private:
    QLockFile m_lock;
};

// At most 255 bytes, never cut inside a UTF-8 sequence.
void setAccount(ShareMemoryMgr::IMClientInfo &client, const QByteArray &account)
{
    int length = std::min<int>(account.size(), sizeof(client.account) - 1);
    if (length < account.size()) {
        // A byte of the form 10xxxxxx continues a character, so the cut moves back to a lead byte.
        // With 200 two-byte characters (400 bytes) the cut starts at 255, inside a character, and
        // moves to 254, which keeps 127 whole characters.
        while (length > 0 && (static_cast<uchar>(account.at(length)) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(client.account, account.constData(), static_cast<size_t>(length));
    client.account[length] = '\0';
}

ShareMemoryMgr::IMClientInfo entry(quint64 pid, quint32 uid, const QByteArray &account)
{
    ShareMemoryMgr::IMClientInfo client;
    client.pid = pid;
    client.uid = uid;
    setAccount(client, account);
    return client;
}

void read(const QString &path, QVector<ShareMemoryMgr::IMClientInfo> &clients)
{
    clients.clear();
    if (QFileInfo(path).size() > kMostFileBytes) {
        VN_TRACE(4, 16, 0, "%s: the registry file is too large, started afresh", "ShareMemoryMgr");
        QFile::remove(path);
        return;
    }
    QSettings file(path, QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    for (const QString &key : file.allKeys()) {
        const QString value = file.value(key).toString();
        const int bar = value.indexOf(QLatin1Char('|'));
        const quint64 pid = bar < 0 ? 0 : value.left(bar).toUInt();
        if (Util::ProcessInfo::isExistProcessByPID(pid))
            clients << entry(pid, key.toUInt(), value.mid(bar + 1).toUtf8());
        else
            file.remove(key);
    }
}

void write(const QString &path, const QVector<ShareMemoryMgr::IMClientInfo> &clients)
{
    QSettings file(path, QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    file.clear();
    for (const ShareMemoryMgr::IMClientInfo &client : clients) {
        if (client.counts())
            file.setValue(
                QString::number(client.uid),
                QStringLiteral("%1|%2").arg(client.pid).arg(QString::fromUtf8(client.account)));
    }
}

void dropOwn(QVector<ShareMemoryMgr::IMClientInfo> &clients, quint64 self)
{
    clients.erase(std::remove_if(clients.begin(), clients.end(),
                                 [self](const ShareMemoryMgr::IMClientInfo &client) {
                                     return client.pid == self;
                                 }),
                  clients.end());
}

} // namespace

ShareMemoryMgr *ShareMemoryMgr::m_pInstance = nullptr;

ShareMemoryMgr::ShareMemoryMgr(QObject *parent)
    : QObject(parent)
{
    m_pInstance = this;
}

ShareMemoryMgr::~ShareMemoryMgr()
{
    finishWriting();
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

ShareMemoryMgr *ShareMemoryMgr::getInstance()
{
    return m_pInstance;
}

QString ShareMemoryMgr::filePath()
{
    return vn::UtilPath::appDataPath(true) + QStringLiteral("/shareAccount.ini");
}

void ShareMemoryMgr::registerSelfInfo()
{
    IUserInfo *user = Util::Data::getMySelfUser();
    if (!user)
        return;
    const quint32 uid = user->getUserId();
    const QByteArray account = user->getAccount();
    user->release();

    finishWriting();
    // Taken here and held until the entry is written, so that every reader, of this process or
    // another, finds it; the file's read, rewrite and sync go on beside the GUI thread.
    auto lock = std::make_unique<RegistryLock>();
    m_writing = std::async(std::launch::async,
                           [lock = std::move(lock), path = filePath(),
                            self = Util::ProcessInfo::getCurProcessPID(), uid, account]() mutable {
                               QVector<IMClientInfo> clients;
                               read(path, clients);
                               dropOwn(clients, self);
                               clients.prepend(entry(self, uid, account));
                               write(path, clients);
                               lock.reset();
                           });
}

void ShareMemoryMgr::deRegisterSelfInfo()
{
    finishWriting();
    RegistryLock lock;
    QVector<IMClientInfo> clients;
    read(filePath(), clients);
    dropOwn(clients, Util::ProcessInfo::getCurProcessPID());
    write(filePath(), clients);
}

// Includes this process once it has registered.
int ShareMemoryMgr::getLoginCount()
{
    QVector<IMClientInfo> clients;
    loadFromMemory(clients);
    return static_cast<int>(
        std::count_if(clients.cbegin(), clients.cend(),
                      [](const IMClientInfo &client) { return client.counts(); }));
}

bool ShareMemoryMgr::existClientAccount(const QString &account)
{
    QVector<IMClientInfo> clients;
    loadFromMemory(clients);
    const QByteArray name = account.toUtf8();
    const quint64 self = Util::ProcessInfo::getCurProcessPID();
    // The own pid is left out, so a client does not find its own login.
    return std::any_of(clients.cbegin(), clients.cend(), [&](const IMClientInfo &client) {
        return client.counts() && client.pid != self && name == client.account;
    });
}

bool ShareMemoryMgr::loadFromMemory(QVector<IMClientInfo> &clients)
{
    finishWriting();
    RegistryLock lock;
    read(filePath(), clients);
    return true;
}

bool ShareMemoryMgr::writeToMemory(QVector<IMClientInfo> &clients)
{
    finishWriting();
    RegistryLock lock;
    write(filePath(), clients);
    return true;
}

void ShareMemoryMgr::finishWriting()
{
    if (m_writing.valid())
        m_writing.get();
}
