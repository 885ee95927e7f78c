#pragma once

#include "response.h"

namespace kivqbase {

// What one finished HTTP exchange says. A JSON object body with a readable "status" (an
// integral number in 32-bit range) is the service's answer whatever the HTTP status. Any
// other body of a failed exchange (transport error, HTTP status outside 2xx), or a "status"
// that cannot be read, or a "status" of 0 on a failed exchange, is a network error: the caller
// repeats the request or reports NetworkError. No HTTP error ever reads as status 0. Where a JSON
// body is expected, a successful exchange whose body is not a JSON object or array (empty,
// cut, not UTF-8, nested too deeply) is a network error too.
struct ReplyReading
{
    bool networkError = false;
    // A network error of a transfer that brought no whole reply: the service may not have had
    // the request, so it may be sent again. A whole reply, readable or not, was processed, and
    // a second send could apply it twice.
    bool repeatable = false;
    Response response;
};

ReplyReading readReply(int httpStatus, bool transportFailed, const QByteArray &body,
                       const QString &transportMessage, bool jsonExpected = true);

} // namespace kivqbase
