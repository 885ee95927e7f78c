#pragma once

namespace kivqplayer {

// The result codes of the loading layer's own failures, beside the shared ones of
// kivqbase::ResultCode: the code of a load's, a download's or a content request's end. Hosts
// and stored records see the numbers; code names them.
struct LoadingResultCode
{
    enum Code : int {
        // The content reply's pages do not end.
        EndlessPaging = 5,
        // No courseware or no id, or an offline id outside [A-Za-z0-9_-]+.
        BadArguments = 90,
        // The content reply holds no key pair.
        NoKeys = 94,
        // A load is running.
        Busy = 95,
        // The media link failed or stalled.
        MediaLinkFailed = 96,
        // The store refused the row.
        NotStored = 97,
        // The resource list cannot be read.
        NoResourceList = 98,
        // No stored content that reads as a JSON object for this user.
        NoOfflineContent = 99,
    };
};

} // namespace kivqplayer
