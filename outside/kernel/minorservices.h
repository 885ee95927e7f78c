#pragma once

#include "iminorservices.h"

namespace vnkernel {

// The login reports, the self-information refresh and the avatar URLs: their calls go to the
// journal; the avatar URL is the settings' pattern.
class MinorServices : public CUnknownObject<IDataReportLogin>,
                      public CUnknownObject<IMessageUserInfo>,
                      public CUnknownObject<IUserFace>
{
public:
    IDataReportLogin *reports() { return this; }
    IMessageUserInfo *userInfo() { return this; }
    IUserFace *userFace() { return this; }

    void reportLoginSuccess(unsigned userId, qint64 elapsedMs) override;
    void reportLoginPageLoaded(qint64 elapsedMs) override;
    void reportLoginPageShown(qint64 elapsedMs) override;
    void refreshSelfInfo() override;
    QByteArray getUserFaceUrl(unsigned userId, int size) override;
};

} // namespace vnkernel
