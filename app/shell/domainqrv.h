#pragma once

#include "ihttpkernel.h"

#include <QObject>

// The remote configuration request: one GET at start-up whose "data"."config" section goes to
// the settings library. Replies to other requests of the kernel are ignored.
class DomainQRV : public QObject, public CUnknownObject<IHttpKernelObserver>
{
    Q_OBJECT
    Q_DISABLE_COPY(DomainQRV)

public:
    explicit DomainQRV(QObject *parent = nullptr);
    ~DomainQRV() override;

    void requestQRV();

    void OnHttpComplete(unsigned handle, int error, unsigned requestId, int httpStatus,
                        const char *body, int length, const char *localFile) override;

    static constexpr unsigned requestId() { return 65600; }
    // The service's base address, "services/qrv" of the deployment file.
    static QString baseAddress();
};
