#pragma once

#include <QString>

namespace kiv {
struct Resource;
}

namespace kivqplayer {

// A read-only view of one record of a resource table; an empty view answers null texts.
class Resource
{
public:
    explicit Resource(kiv::Resource *record = nullptr)
        : m_record(record)
    {
    }

    QString id() const;
    QString type() const;
    QString extension() const;
    QString name() const;
    QString url() const;
    QString tag() const;
    qint64 size() const;
    // A record with an id and a URL.
    bool isValid() const;
    kiv::Resource *value() const { return m_record; }

private:
    kiv::Resource *m_record;
};

} // namespace kivqplayer
