/*
 * Carries calls from a page's script to two C++ handlers and builds the JSON texts that answer
 * them. The function made by script() posts a channel message from the top frame; it arrives at
 * invoke(), which unpacks the request for m_onCall or, when no method name can be read, sends a
 * refusal to m_onRefusal. The way back to the page belongs to those handlers, as the bridge itself
 * never runs a script.
 */
#include "widgetbridge_p.h"

#include "logstream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kivqbase {

// Both handlers must hold a function: they are called without a check, and an empty std::function
// throws.
WidgetBridge::WidgetBridge(CallHandler onCall, RefusalHandler onRefusal, QObject *parent)
    : QObject(parent)
    , m_onCall(std::move(onCall))
    , m_onRefusal(std::move(onRefusal))
{
}

QString WidgetBridge::script() const
{
    // The page names the method by its index. The signature must be in Qt's normalised form,
    // without const or references, and must follow any change to invoke(), or the index becomes
    // -1.
    const int method = staticMetaObject.indexOfMethod("invoke(QString,QString)");
    // Decided while the document is created, before any of the page's own scripts run.
    return QStringLiteral(
               "(function () {\n"
               "  var refusal = %1;\n"
               "  var text = function (v) { return typeof v === 'undefined' ? '' : String(v); };\n"
               "  var invoke;\n"
               "  if (window.top === window) {\n"
               "    invoke = function (request, callbackId) {\n"
               "      try {\n"
               "        qt.webChannelTransport.send(JSON.stringify({ type: 6, object: 'VNApp',\n"
               "          id: 6, method: %2, args: [text(request), text(callbackId)] }));\n"
               "      } catch (e) { console.warn('VNApp call failed: ' + e); }\n"
               "    };\n"
               "  } else {\n"
               "    invoke = function (request, callbackId) {\n"
               "      var id = text(callbackId);\n"
               "      setTimeout(function () {\n"
               "        var r = window.RUDUD;\n"
               "        if (r && typeof r.callbackFromNative === 'function')\n"
               "          r.callbackFromNative(id, refusal);\n"
               "      }, 0);\n"
               "    };\n"
               "  }\n"
               "  window.VNApp = window.VNApp || {};\n"
               "  window.VNApp.invoke = invoke;\n"
               "})();\n")
        .arg(jsonText(outsiderAnswer()))
        .arg(method);
}

void WidgetBridge::invoke(const QString &request, const QString &callbackId)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.toUtf8());
    // Text that is not JSON gives a document with an empty object, so the name is simply missing
    // and one test covers both cases.
    const QJsonValue name = document.object().value(QStringLiteral("functionName"));
    if (!document.isObject() || !name.isString()) {
        logStream(2) << "kiv: widget bridge request without a method name";
        return m_onRefusal(callbackId, refusalAnswer(tr("Bad request.")));
    }
    const QJsonValue data = document.object().value(QStringLiteral("data"));
    // Data that is absent or not an object is no error; the handler then gets an empty parameter
    // text.
    const QString params = data.isObject()
        ? QString::fromUtf8(QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact))
        : QString();
    logStream(0) << "kiv: js invoke:" << name.toString() << callbackId;
    m_onCall(name.toString(), params, callbackId);
}

QString WidgetBridge::successAnswer(const QString &dataJson)
{
    // The data is inserted as it stands, so it must already be valid JSON: "{}" gives
    // {"status":0,"data":{}}.
    return QStringLiteral("{\"status\":0,\"data\":%1}").arg(dataJson);
}

QString WidgetBridge::refusalAnswer(const QString &message)
{
    return QStringLiteral("{\"status\":1,\"message\":%1}").arg(jsonText(message));
}

QString WidgetBridge::outsiderAnswer()
{
    return refusalAnswer(tr("Only the widget page may call."));
}

QString WidgetBridge::jsonText(const QJsonValue &value)
{
    // A JSON document needs an array or object at its root, so the value is wrapped in an array
    // and the two brackets are cut off again: ["a"] becomes "a", quotes included.
    const QByteArray array = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace kivqbase
