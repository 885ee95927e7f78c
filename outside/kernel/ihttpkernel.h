#pragma once

#include "vnunknown.h"

class IHttpKernelObserver : public IVnUnknown
{
public:
    // Every observer hears every completion and handles only its own handles. error is 0 only
    // for a whole 2xx reply; body holds length bytes (NUL-terminated too) and lives for the
    // call only; localFile is the kept download, or null.
    virtual void OnHttpComplete(unsigned handle, int error, unsigned requestId, int httpStatus,
                                const char *body, int length, const char *localFile)
        = 0;
};

// The kernel's HTTP service. Every call returns a handle (never 0); completions are queued on
// the GUI thread, never delivered inside the call. header lines are "Name: value"; the cookie
// is "name=value". Header lines and the cookie go only to the request's own host (no redirect
// leaves it). Replies are bounded (8 MiB in memory, 64 MiB to a file), 20 s without a byte
// fail, and a download is written to "<localFile>.tmp", renamed into place when whole.
class IHttpKernel : public IVnUnknown
{
public:
    enum Error {
        NoError = 0,
        NetworkError = 1,
        HttpStatusError = 2, // a whole reply whose status is not 2xx
        TooLarge = 3,
        IdleTimeout = 4,
        FileError = 5,
        BadRequest = 6, // a bad URL or header line: nothing was sent
        Truncated = 7 // fewer bytes than the reply declared
    };

    virtual void addObserver(IHttpKernelObserver *observer) = 0;
    virtual void removeObserver(IHttpKernelObserver *observer) = 0;
    // One header line every later request carries.
    virtual void addGlobalHeader(const char *line) = 0;
    // reserved and priority are kept for the callers' fixed values; kind names the request
    // family (18 school services, 30 pictures) in the journal.
    virtual unsigned get(const char *url, const char *localFile, unsigned requestId, int reserved,
                         int priority, int kind, const char **headers, int headerCount,
                         const char *cookie)
        = 0;
    virtual unsigned post(const char *url, const char *body, int bodyLength, unsigned requestId,
                          int reserved, int priority, int kind, const char **headers,
                          int headerCount, const char *cookie)
        = 0;
    // A multipart form with the file as its part "file".
    virtual unsigned uploadFile(const char *url, const char *localFile, unsigned requestId,
                                int reserved, int priority, int kind, const char **headers,
                                int headerCount, const char *cookie)
        = 0;
    // No completion follows for a cancelled handle.
    virtual void cancel(unsigned handle) = 0;
};
