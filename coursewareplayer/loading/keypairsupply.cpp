/*
 * Keeps one key pair in the making behind a future that the constructor fills, take() empties and
 * refills, and the destructor waits on.
 */
#include "keypairsupply.h"

#include <system_error>

namespace kivqplayer {

KeyPairSupply::KeyPairSupply(Maker maker)
    : m_maker(std::move(maker))
{
    makeNext();
}

KeyPairSupply::~KeyPairSupply()
{
    if (m_next.valid())
        m_next.wait();
}

void KeyPairSupply::makeNext()
{
    try {
        // The maker is captured by copy, so the new thread does not touch this object.
        m_next = std::async(std::launch::async, [maker = m_maker] {
            Pair pair;
            pair.made = maker(pair.publicKey, pair.privateKey);
            return pair;
        });
    } catch (const std::system_error &) {
        m_next = {}; // no thread to be had: the next take makes its pair itself
    }
}

bool KeyPairSupply::take(QString &publicKey, QString &privateKey)
{
    Pair pair;
    if (m_next.valid())
        pair = m_next.get();
    else
        pair.made = m_maker(pair.publicKey, pair.privateKey);
    // Runs even when this pair failed, so the next take gets a fresh attempt.
    makeNext();
    if (!pair.made)
        return false;
    publicKey = pair.publicKey;
    privateKey = pair.privateKey;
    return true;
}

} // namespace kivqplayer
