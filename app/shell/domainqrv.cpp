/*
 * Sends one configuration request through the kernel's HTTP service and hands the config part of
 * the reply to the settings. The object signs up as an observer when it is built and signs off
 * when destroyed; the answer arrives in OnHttpComplete, which picks it out by request id. A reply
 * that fails one of the checks there leaves the settings as they were.
 */
#include "domainqrv.h"

#include "jsonhelper.h"
#include "settings.h"
#include "systeminfo.h"
#include "utilvnbase.h"
#include "varnuksettings.h"

#include <QJsonValue>

#include <cstring>

namespace {

const char kAppVersion[] = "2.0.19.4";

// Holds the kernel's HTTP service for one call; null while the kernel is down.
class HttpService
{
public:
    HttpService()
        : m_http(vn::UtilVnBase::getHttpKernel())
    {
    }
    // Gives the service back at the end of the holder's scope, so one declared in an if condition
    // is released when that if ends.
    ~HttpService()
    {
        if (m_http)
            m_http->release();
    }
    IHttpKernel *operator->() const { return m_http; }
    explicit operator bool() const { return m_http; }

private:
    IHttpKernel *m_http;
};

} // namespace

DomainQRV::DomainQRV(QObject *parent)
    : QObject(parent)
{
    if (HttpService http {})
        http->addObserver(this);
}

DomainQRV::~DomainQRV()
{
    if (HttpService http {})
        http->removeObserver(this);
}

QString DomainQRV::baseAddress()
{
    return outside::VarnukSettings::text(QStringLiteral("services/qrv"));
}

void DomainQRV::requestQRV()
{
    const QByteArray agent
        = QStringLiteral("VNUserAgent: VNApp 1.0/IOS/Mac/%1/%2/com.varnuk.mac.kestal/%3/Classic/")
              .arg(Util::SystemInfo::getDeviceID(), Util::SystemInfo::getOSVersion(),
                   QLatin1String(kAppVersion))
              .toUtf8();
    // The first entry points into agent, which therefore has to live until get returns. The 3
    // passed to get has to follow the number of entries here.
    const char *headers[]
        = { agent.constData(), "VN-Env: PD", "Accept: application/vnd.varnuk.qrv.pellux-v1+json" };
    HttpService http;
    if (!http)
        return;
    const QByteArray url = (baseAddress() + QStringLiteral("/check_updates/config")).toUtf8();
    http->get(url.constData(), nullptr, requestId(), 0, 1, 18, headers, 3, nullptr);
}

void DomainQRV::OnHttpComplete(unsigned, int error, unsigned requestId, int, const char *body,
                               int length, const char *)
{
    if (requestId != DomainQRV::requestId() || error != 0 || !body)
        return;
    // A negative length marks a null-terminated body, whose size is then measured.
    const QByteArray bytes(body, length < 0 ? static_cast<int>(std::strlen(body)) : length);
    JsonHelper json;
    if (!json.parse(bytes))
        return;
    const QJsonObject root = json.root();
    // Only a numeric 0 passes: a status of another type, such as the string "0", falls back to -1
    // and is refused.
    if (!root.contains(QStringLiteral("status"))
        || root.value(QStringLiteral("status")).toInt(-1) != 0)
        return;
    if (!root.contains(QStringLiteral("data")))
        return;
    const QJsonObject data = root.value(QStringLiteral("data")).toObject();
    if (data.contains(QStringLiteral("config")))
        Settings::instance()->setQRVConfigSection(data.value(QStringLiteral("config")).toObject());
}
