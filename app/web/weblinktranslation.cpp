// Links a page does not load itself, as KsWebCombinationWidget turns them into commands.
#include "kswebcombinationwidget.h"

#include "commandposting.h"
#include "customevent.h"
#include "im.h"
#include "linkparts.h"
#include "vntrace.h"
#include "webschemecompatible.h"
#include "websettings.h"
#include "webviewpc.h"

namespace {

const int kTraceFailure = 4;
const int kShellModule = 16;

// The id of a message link: what follows the link's last "=".
quint32 messageLinkId(const QString &link)
{
    return linkvalue::number32(link.mid(link.lastIndexOf(QLatin1Char('=')) + 1));
}

// A link to a page of the product's web host, with a query: read by the in-app page table.
bool isInAppPageLink(const QString &link)
{
    const QString prefix
        = QStringLiteral("vnim://") + WebSettings::productWebHost() + QLatin1Char('/');
    return link.contains(prefix, Qt::CaseInsensitive) && link.contains(QLatin1Char('?'));
}

} // namespace

void KsWebCombinationWidget::onOpenJumpUrl(const QString &url)
{
    emit openJumpUrl(url);
    if (!parseWebUrl(url))
        postCommand(new CustomEvent(CustomEvent::OpenJumpUrl, url, false, quint32(1)));
}

bool KsWebCombinationWidget::parseWebUrl(const QString &url)
{
    if (url.isEmpty())
        return false;
    if (parseScheme(url))
        return true;
    // A page of the in-app table that is not there is taken by no one, never opened.
    if (isInAppPageLink(url))
        return true;
    if (!url.contains(QLatin1String("vnim://sendmsg"), Qt::CaseInsensitive))
        return false;
    quint32 chatType = 0;
    if (url.contains(QLatin1String("talkuserid="), Qt::CaseInsensitive))
        chatType = IM::PrivateChat;
    else if (url.contains(QLatin1String("groupid="), Qt::CaseInsensitive))
        chatType = IM::GroupChat;
    else
        return false;
    postCommand(new CustomEvent(CustomEvent::ShowChatForm, chatType, messageLinkId(url)));
    return true;
}

bool KsWebCombinationWidget::parseScheme(const QString &url)
{
    if (!isInAppPageLink(url))
        return WebSchemeCompatible::parseMobileScheme(url);
    const LinkParts parts = LinkParts::cut(url);
    const QString page = parts.page.toLower();
    if (page == QLatin1String("imchat")) {
        QString domain;
        quint32 id = 0;
        readLinkItems(parts.items, { textKey("domain", &domain), number32Key("id", &id, true) });
        postDomainChat(domain, id);
    } else if (page == QLatin1String("browser")) {
        QString target;
        bool autologin = false;
        readLinkItems(parts.items,
                      { textKey("url", &target), trueKey("autologin", &autologin, true) });
        postCommand(new CustomEvent(CustomEvent::OpenJumpUrl, target, autologin, quint32(1)));
    } else if (page == QLatin1String("window")) {
        postCommand(
            new CustomEvent(CustomEvent::SchemeOpenWindow, m_webId, linkvalue::text(parts.query)));
    } else if (page == QLatin1String("webview")) {
        QString target;
        readLinkItems(parts.items, { textKey("url", &target) });
        postCommand(new CustomEvent(CustomEvent::JumpToCoverPage, target));
    } else if (page == QLatin1String("invoke")) {
        QString method;
        QString params;
        QString callbackId;
        readLinkItems(parts.items,
                      { textKey("method", &method), textKey("params", &params, true),
                        textKey("callbackId", &callbackId, true) });
        invokeFromLink(method, params, callbackId);
    } else {
        return false;
    }
    return true;
}

bool KsWebCombinationWidget::invokeFromLink(const QString &method, const QString &params,
                                            const QString &callbackId)
{
    // A link reaches the same table as the bridge, so the same pages may use it.
    if (!m_view || !m_view->mainFrameMayCall()) {
        VN_TRACE(kTraceFailure, kShellModule, 0, "invoke link %s from a stranger dropped",
                 qUtf8Printable(method.left(64)));
        return false;
    }
    return handleJsInvoke(method, params, callbackId);
}
