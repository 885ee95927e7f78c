#pragma once

#include <QWebEngineScript>

// The scripts a web profile runs in each document as it is created, in the main world.
namespace injectedscripts {

// "kscustom.js": invokeQT(funcName, params, funcID) over the channel transport, also as
// window.external.invoke and window.VNApp.invoke. Main frames only: a frame a page embeds
// gets no way to call the client.
QWebEngineScript bridge(int invokeIndex);
// "scrollFunc.js": Control and the wheel never zoom a page. Every frame.
QWebEngineScript wheel();
// "vnclientinfo.js": the kernel's client information, as given. Every frame.
QWebEngineScript clientInfo(const QString &source);

} // namespace injectedscripts
