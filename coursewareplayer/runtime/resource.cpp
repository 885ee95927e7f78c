/*
 * Reads the fields of a resource record through member pointers, so one null check in text serves
 * the text getters. The view keeps a bare pointer and never deletes it, so the record must outlive
 * the view.
 */
#include "resource.h"

#include "model/resource.h"

namespace kivqplayer {

namespace {

QString text(const kiv::Resource *record, std::string kiv::Resource::*field)
{
    return record ? QString::fromStdString(record->*field) : QString();
}

} // namespace

QString Resource::id() const
{
    return text(m_record, &kiv::Resource::id);
}
QString Resource::type() const
{
    return text(m_record, &kiv::Resource::type);
}
QString Resource::extension() const
{
    return text(m_record, &kiv::Resource::extension);
}
QString Resource::name() const
{
    return text(m_record, &kiv::Resource::name);
}
QString Resource::url() const
{
    return text(m_record, &kiv::Resource::url);
}
QString Resource::tag() const
{
    return text(m_record, &kiv::Resource::tag);
}

qint64 Resource::size() const
{
    return m_record ? m_record->size : 0;
}

// Stricter than having a record: one with an id but an empty URL still answers id() yet is not
// valid.
bool Resource::isValid() const
{
    return m_record && !m_record->id.empty() && !m_record->url.empty();
}

} // namespace kivqplayer
