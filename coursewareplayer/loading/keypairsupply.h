#pragma once

#include <QString>

#include <functional>
#include <future>

namespace kivqplayer {

// The key pairs of the content fetches, each made on a thread of its own before a fetch asks
// for it: the first when the supply is made, the next as soon as one is taken. A fetch then
// waits only for what is left of that pair's making, and no two fetches share a pair. The
// private keys never leave the process. GUI thread; the destructor waits for the pair being
// made.
class KeyPairSupply
{
public:
    using Maker = std::function<bool(QString &publicKey, QString &privateKey)>;

    // The maker runs on another thread, one call at a time.
    explicit KeyPairSupply(Maker maker);
    KeyPairSupply(const KeyPairSupply &) = delete;
    KeyPairSupply &operator=(const KeyPairSupply &) = delete;
    ~KeyPairSupply();

    // The pair made ahead, waited for when it is not ready yet; false when its making failed.
    // Starts making the next.
    bool take(QString &publicKey, QString &privateKey);

private:
    struct Pair
    {
        bool made = false;
        QString publicKey;
        QString privateKey;
    };

    void makeNext();

    Maker m_maker;
    std::future<Pair> m_next;
};

} // namespace kivqplayer
