#pragma once

#include "corvane_sdk_export.h"

#include <QObject>
#include <QString>

#include <memory>

namespace qcorvane {

// For hosts that need only the credentials behind a lesson link: the access token from the
// link's token exchange and a refresh token from the pass service. It has its own client and
// touches neither the user settings nor the web engine's cookies. GUI thread.
class CORVANE_SDK_EXPORT TokenResolver : public QObject
{
    Q_OBJECT

public:
    explicit TokenResolver(QObject *parent = nullptr);
    ~TokenResolver() override;

    // False, with no signal, when the link's host is not "activate". Resolutions may overlap;
    // each ends with its own signal.
    bool resolve(const QString &url);

signals:
    // Both empty when the token exchange failed; the refresh token is empty when only its
    // request failed. Always the values of one and the same resolution.
    void resolved(const QString &token, const QString &refreshToken);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace qcorvane
