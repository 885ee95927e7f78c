#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QWebEnginePage;

namespace qcorvane {

// One client method a page may call: its handler gets the parameter text and the callback id,
// and runs only while its receiver exists.
struct Method
{
    bool guarded = false;
    QPointer<QObject> receiver;
    std::function<void(const QString &params, const QString &callbackId)> handler;
};

// Lets the one page it trusts call named client methods and answers through the page's
// window.RUDUD.callbackFromNative. Calls are dispatched only while that page shows a document
// of the trusted origin (scheme, host and port); others are dropped. GUI thread.
class WebBridge : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(WebBridge)

public:
    explicit WebBridge(QObject *parent = nullptr);

    template<typename Receiver>
    void registerMethod(const QString &name, Receiver *receiver,
                        void (Receiver::*member)(const QString &, const QString &))
    {
        m_methods.insert(name,
                         { true, receiver, [receiver, member](const QString &p, const QString &c) {
                              (receiver->*member)(p, c);
                          } });
    }

    // Only the documents of url's origin in page reach the methods.
    void trust(QWebEnginePage *page, const QUrl &url);
    // Installs the page side once per page, in its main frame only; false when it was there.
    bool injectToPage(QWebEnginePage &page);

    // The request is a JSON object naming the method in "functionName", with its parameters
    // as the object "data".
    Q_INVOKABLE void invoke(const QString &request, const QString &callbackId);
    void invoke(const QString &method, const QString &params, const QString &callbackId);

    // Both texts reach the page as the string literals they are, whatever they hold.
    static void callJsCallback(QWebEnginePage &page, const QString &callbackId,
                               const QString &result);
    // text as a single-quoted JavaScript string's contents that cannot end the string, nor a
    // script element around it.
    static QString escapeForSingleQuotes(const QString &text);

private:
    bool callerTrusted() const;

    QHash<QString, Method> m_methods;
    QPointer<QWebEnginePage> m_page;
    QUrl m_origin;
};

} // namespace qcorvane
