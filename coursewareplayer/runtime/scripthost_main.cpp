// The script host: evaluates courseware scripts for the player over the socket it was given,
// under a memory limit of its own. The player kills it when an evaluation runs too long.
#include "scriptprotocol.h"
#include "scriptsandbox.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kSocket = 3;

qint64 mappedBytes()
{
    long pages = 0;
    FILE *file = std::fopen("/proc/self/statm", "r");
    if (file) {
        if (std::fscanf(file, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(file);
    }
    return qint64(pages) * ::sysconf(_SC_PAGESIZE);
}

// The engine reserves its address space up front; what scripts may add comes on top.
void limitResources(qint64 memoryBytes)
{
    const rlim_t bytes = rlim_t(mappedBytes() + memoryBytes);
    const rlimit memory { bytes, bytes };
    ::setrlimit(RLIMIT_AS, &memory);
    const rlimit none { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &none);
}

} // namespace

int main(int argc, char **argv)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 5 || ::getppid() == 1)
        return 2;
    QCoreApplication application(argc, argv);
    kivqplayer::ScriptSandbox::Bounds bounds;
    bounds.evaluationMs = QByteArray(argv[1]).toInt();
    const qint64 memoryBytes = QByteArray(argv[2]).toLongLong();
    bounds.valueChars = QByteArray(argv[3]).toInt();
    bounds.valueDepth = QByteArray(argv[4]).toInt();
    kivqplayer::ScriptSandbox sandbox(bounds);
    limitResources(memoryBytes);
    const char ready = 'R';
    if (::write(kSocket, &ready, 1) != 1)
        return 1;
    QByteArray bytes;
    while (kivqplayer::scriptprotocol::waitReadable(kSocket, -1)
           && kivqplayer::scriptprotocol::readFrame(kSocket, bytes, memoryBytes)) {
        kivqplayer::scriptprotocol::Request request;
        if (!kivqplayer::scriptprotocol::decode(bytes, request))
            break;
        bytes.clear();
        if (!kivqplayer::scriptprotocol::writeFrame(
                kSocket, kivqplayer::scriptprotocol::encode(sandbox.run(request))))
            break;
    }
    // Nothing of the host outlives it; leak checkers have nothing to say here.
    ::_exit(0);
}
