#pragma once

#include <QByteArray>
#include <QWebEngineUrlRequestInterceptor>

// Sets one header on every request of a profile, sub-resources included. Called on the
// engine's network thread; it only reads what the constructor fixed.
class RequestInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    RequestInterceptor(const QByteArray &name, const QByteArray &value, QObject *parent);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    const QByteArray m_name;
    const QByteArray m_value;
};
