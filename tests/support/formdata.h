#pragma once

#include <QByteArray>
#include <QList>

namespace localschool {

// One part of a multipart/form-data body.
struct FormPart
{
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray body;
};

// The parts of a multipart/form-data body with the boundary of its Content-Type header;
// empty when the type has no boundary or the body does not follow it.
QList<FormPart> parseFormData(const QByteArray &contentType, const QByteArray &body);

} // namespace localschool
