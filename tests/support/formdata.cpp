/*
 * Cuts a multipart/form-data body, held whole in memory, into its parts. The boundary from the
 * header gives the delimiter, and each stretch between two delimiters is split into headers and
 * content. The result is all or nothing: a malformed part or a missing closing delimiter gives an
 * empty list.
 */
#include "formdata.h"

namespace localschool {

namespace {

QByteArray parameter(const QByteArray &header, const QByteArray &name)
{
    for (const QByteArray &item : header.split(';')) {
        const QByteArray trimmed = item.trimmed();
        // The name must open the item, so looking for "name" does not stop at filename="a.png".
        if (!trimmed.startsWith(name + '='))
            continue;
        QByteArray value = trimmed.mid(name.size() + 1);
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QByteArray();
}

bool readPart(const QByteArray &raw, FormPart *part)
{
    const int headerEnd = raw.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    for (const QByteArray &line : raw.left(headerEnd).split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-disposition") {
            part->name = parameter(value, "name");
            part->fileName = parameter(value, "filename");
        } else if (name == "content-type") {
            part->contentType = value;
        }
    }
    part->body = raw.mid(headerEnd + 4);
    return true;
}

} // namespace

QList<FormPart> parseFormData(const QByteArray &contentType, const QByteArray &body)
{
    const QByteArray boundary = parameter(contentType, "boundary");
    if (boundary.isEmpty() || !contentType.trimmed().startsWith("multipart/form-data"))
        return {};
    const QByteArray delimiter = "--" + boundary;
    QList<FormPart> parts;
    int at = body.indexOf(delimiter);
    while (at >= 0) {
        const int start = at + delimiter.size();
        if (body.mid(start, 2) == "--")
            return parts;
        // The line break before a delimiter belongs to the delimiter, so it is searched for as
        // well and stays out of the part's body.
        const int next = body.indexOf("\r\n" + delimiter, start);
        if (next < 0 || body.mid(start, 2) != "\r\n")
            return {};
        FormPart part;
        if (!readPart(body.mid(start + 2, next - start - 2), &part))
            return {};
        parts.append(part);
        // Steps over that line break, so `at` points at a delimiter again.
        at = next + 2;
    }
    return {};
}

} // namespace localschool
