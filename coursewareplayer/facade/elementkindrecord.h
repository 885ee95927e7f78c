#pragma once

#include "elementrecord.h"
#include "recordstorage.h"

namespace kivqplayer {

// The base of a kind's record: writing and reading go to the storage overload of the kind.
template<typename Kind> class ElementKindRecord : public ElementRecord
{
public:
    using ElementRecord::ElementRecord;

    void write(RecordStorage *storage) const override
    {
        storage->write(static_cast<const Kind &>(*this));
    }
    void read(RecordStorage *storage) override { storage->read(static_cast<Kind &>(*this)); }
};

} // namespace kivqplayer
