#pragma once

#include <QByteArray>
#include <QWebEngineUrlRequestInterceptor>

// Sets one header on every request of a profile, sub-resources included. Qt calls it on the GUI
// thread; it only reads what the constructor fixed, so it would be safe on any.
class RequestInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    RequestInterceptor(const QByteArray &name, const QByteArray &value, QObject *parent);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    const QByteArray m_name;
    const QByteArray m_value;
};
