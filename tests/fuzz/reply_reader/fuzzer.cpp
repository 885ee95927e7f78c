// The reader that turns a reply body into a Response: the first two bytes choose the HTTP
// status, whether the transport failed and whether a JSON body is expected; the rest is the
// body.
#include "replyreader.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static const int statuses[] = { 200, 204, 301, 401, 403, 404, 500, 503 };
    const int httpStatus = statuses[data[0] % 8];
    const bool transportFailed = data[1] & 1;
    const bool jsonExpected = data[1] & 2;
    const QByteArray body(reinterpret_cast<const char *>(data + 2), int(size - 2));
    const kivqbase::ReplyReading reading = kivqbase::readReply(
        httpStatus, transportFailed, body, QStringLiteral("transport"), jsonExpected);
    // An exchange that failed never reads as success.
    if ((transportFailed || httpStatus >= 300) && reading.response.status == 0)
        __builtin_trap();
    // Nor does a body that is no JSON text where one is expected.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (jsonExpected && reading.response.status == 0 && document.isNull())
        __builtin_trap();
    return 0;
}
