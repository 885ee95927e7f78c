#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <functional>

namespace kivqbase {

// The channel object "VNApp" of a widget page. The script it injects gives the page's main
// frame `VNApp.invoke(request, callbackId)`, which writes the call to the channel transport;
// sub-frames, which have no transport, get a function that refuses at once, in the frame.
class WidgetBridge final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(WidgetBridge)

public:
    // (method, parameter text, callback id) of a main-frame call.
    using CallHandler = std::function<void(const QString &, const QString &, const QString &)>;
    // (callback id, answer) of a request the bridge refuses itself.
    using RefusalHandler = std::function<void(const QString &, const QString &)>;

    WidgetBridge(CallHandler onCall, RefusalHandler onRefusal, QObject *parent);

    // The page-side script, made once per bridge.
    QString script() const;

    // The one method the channel exposes.
    Q_INVOKABLE void invoke(const QString &request, const QString &callbackId);

    // The answer texts of the bridge: {"status":0,"data":…} and {"status":1,"message":…}.
    static QString successAnswer(const QString &dataJson);
    static QString refusalAnswer(const QString &message);
    // The refusal of a call from anywhere but the main frame of the loaded page.
    static QString outsiderAnswer();
    // A value as compact JSON; a text becomes a JSON string literal, which is also a safe
    // script literal.
    static QString jsonText(const QJsonValue &value);

private:
    CallHandler m_onCall;
    RefusalHandler m_onRefusal;
};

} // namespace kivqbase
