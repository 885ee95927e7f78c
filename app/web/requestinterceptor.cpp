/*
 * Holds one header name and value from construction on and writes them into whatever request Qt
 * hands over.
 */
#include "requestinterceptor.h"

RequestInterceptor::RequestInterceptor(const QByteArray &name, const QByteArray &value,
                                       QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_name(name)
    , m_value(value)
{
}

void RequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    info.setHttpHeader(m_name, m_value);
}
