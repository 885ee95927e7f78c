/*
 * Carries out the posted command events by calling the front end, the chat frames or the lesson
 * features. eventFilter picks the events out by type and execute chooses the action by code. Links
 * take a longer way: dealUrlRequest first tries them as one of the application's own schemes,
 * following links nested inside links, and what it does not take is opened in the front end or the
 * system browser. Its true means that the link is dealt with and must not be opened again.
 */
#include "customeventfilter.h"

#include "chatframemanager.h"
#include "commonnotify.h"
#include "customevent.h"
#include "fentra.h"
#include "im.h"
#include "screenshot.h"
#include "urlentries.h"
#include "utilmisc.h"
#include "utilpath.h"
#include "varnuksettings.h"
#include "vntrace.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

const int kTraceLevel = 4;
const int kShellModule = 16;

// Links that open in the system browser even while the front end is up.
const QStringList &browserList()
{
    // Built on the first call and kept, so a host setting changed later has no effect on it.
    static const QStringList list
        = { outside::VarnukSettings::text(QStringLiteral("hosts/itemBank"))
            + QStringLiteral("/webapi/tms/api/word/template?paperType=3&source=ks") };
    return list;
}

bool inBrowserList(const QString &link)
{
    // Looks for the fragment anywhere in the link and in any letter case, so a link with further
    // parameters after it still matches.
    for (const QString &fragment : browserList()) {
        if (link.contains(fragment, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void pushNotify(int type, const QVariant &value1, const QVariant &value2 = QVariant())
{
    NotifyParam param;
    param.type = type;
    param.value1 = value1;
    param.value2 = value2;
    CommonNotify::getInstance()->pushNotify(&param, false, 10);
}

// Reports whether there was a front end to show the chat in. Link handlers pass this on, so that
// without one the link is treated as not handled.
bool showChat(quint32 chatType, quint32 id)
{
    IM *im = IM::getInstance();
    if (!im)
        return false;
    im->showMainForm(true);
    im->showChatForm(chatType, id);
    return true;
}

} // namespace

CustomEventFilter::CustomEventFilter(QObject *parent)
    : QObject(parent)
{
}

bool CustomEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    // The type number is all that justifies the cast below: no other event class may be sent with
    // it.
    if (!event || event->type() != CustomEvent::eventType())
        return QObject::eventFilter(watched, event);
    execute(*static_cast<CustomEvent *>(event));
    // Stops the event here, so the application object does not see it, even if the command could
    // not be carried out.
    return true;
}

// The three objects are looked up afresh for each command and may be null. A command whose target
// is missing is dropped without a report, except that links and the customer service page fall
// back to Util::URL::openJumpUrl. An unlisted code does nothing.
void CustomEventFilter::execute(const CustomEvent &event)
{
    IM *im = IM::getInstance();
    ChatFrameManager *chatFrame = ChatFrameManager::getInstance();
    Fentra *fentra = Fentra::getInstance();
    switch (event.code) {
    case CustomEvent::SwitchToTab:
        if (im)
            im->switchToTab(event.value1, false);
        break;
    case CustomEvent::JumpToCoverPage:
        if (im) {
            pushNotify(16, QVariant());
            im->jumpToCoverPage(event.text);
        }
        break;
    case CustomEvent::SearchByNetwork:
        if (im)
            im->searchByNetwork(event.text, QString(), QString(), QString());
        break;
    case CustomEvent::ReloadCoverPage:
        if (im)
            im->reloadCoverPage(event.value1);
        break;
    case CustomEvent::ShowChatForm:
        showChat(event.value1, event.value2);
        break;
    case CustomEvent::CloseChatForm:
        if (im)
            im->closeChatForm(event.value1, event.value2);
        break;
    case CustomEvent::OpenJumpUrl:
        openJumpUrl(event);
        break;
    case CustomEvent::OpenJumpUrlOutside:
        // Skips the scheme check and the browser list that OpenJumpUrl goes through, and passes
        // true as the last argument where openJumpUrl passes false.
        if (im)
            im->openJumpUrl(event.text, event.flag1, event.value1, true);
        else
            Util::URL::openJumpUrl(event.text, event.flag1);
        break;
    case CustomEvent::OpenLink:
        // Unlike OpenJumpUrl, a link that is not one of the application's own goes to the browser
        // even while the front end is up.
        if (!event.text.isEmpty() && !dealUrlRequest(event.text))
            Util::URL::openJumpUrl(event.text, false);
        break;
    case CustomEvent::OpenCustomService:
        if (im)
            im->openCustomService(event.text);
        else
            Util::URL::openJumpUrl(event.text, false);
        break;
    case CustomEvent::ShowPrepareForm:
        // An event built by another constructor carries no record, so the payload is checked
        // before it is read.
        if (chatFrame && event.payload) {
            const PrepareFormRecord &r = *event.payload;
            chatFrame->showPrepareForm(r.value1, r.flag1, r.value2, r.value3, r.text1, r.text2,
                                       r.value4, r.flag2, r.values);
        }
        break;
    case CustomEvent::SchemeOpenWindow:
        if (fentra)
            fentra->schemeOpenWindow(event.value1, event.text);
        break;
    case CustomEvent::PlayCourseware:
        if (fentra)
            fentra->kivPlayer(event.text);
        break;
    case CustomEvent::JoinGroup:
        if (im)
            JoinGroupMembership::getIntance()->requestJoinGroupMembership(im->getMainForm(),
                                                                          event.value1);
        break;
    case CustomEvent::ModifyFriendRemark:
        if (fentra)
            fentra->showModifyFriendByWeb(event.value1, event.value2, event.text);
        break;
    case CustomEvent::ShowImageViewer:
        if (fentra)
            fentra->showImageViewer(event.text);
        break;
    case CustomEvent::StartScreenCapture:
        ScreenShot::startCapture(vn::UtilPath::imageDownloadPath(true));
        if (chatFrame)
            chatFrame->bindEndCaptureNotify();
        break;
    case CustomEvent::ShowConversation:
        if (im)
            im->showMainChangeToConversation();
        break;
    case CustomEvent::ShowGroupChatAndNotify:
        showChat(IM::GroupChat, event.value1);
        pushNotify(24, event.value1, event.value2);
        break;
    case CustomEvent::SwitchToTab2:
        if (im)
            im->switchToTab2(event.value1);
        break;
    case CustomEvent::ShowMainForm:
        if (im)
            im->showMainForm(true);
        break;
    case CustomEvent::OpenActivateLink:
        if (im) {
            im->showMainForm(true);
            // Goes straight to the class tab without trying the link as an own scheme.
            im->openJumpUrl(event.text, false, IM::ClassTab, false);
        }
        break;
    }
}

void CustomEventFilter::openJumpUrl(const CustomEvent &event)
{
    // The application's own links are tried first, so the browser list and the front end see just
    // what is left over.
    if (event.text.isEmpty() || dealUrlRequest(event.text))
        return;
    IM *im = IM::getInstance();
    if (im && !inBrowserList(event.text))
        im->openJumpUrl(event.text, event.flag1, event.value1, false);
    else
        Util::URL::openJumpUrl(event.text, event.flag1);
}

bool CustomEventFilter::dealUrlRequest(const QString &link)
{
    return dealUrlRequest(link, 0);
}

// False means that the caller should open the link itself. QUrl gives scheme and host in lower
// case, so the comparisons hold however the link was written.
bool CustomEventFilter::dealUrlRequest(const QString &link, int depth)
{
    const QUrl url(link, QUrl::TolerantMode);
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("varnukcorvane")) {
        IM *im = IM::getInstance();
        if (!im)
            return false;
        im->showMainForm(true);
        im->openJumpUrl(link, false, IM::ClassTab, false);
        return true;
    }
    if (scheme != QLatin1String("vnclass"))
        return false;
    const QString host = url.host();
    const QUrlQuery query(url);
    if (host == QLatin1String("sendmsg"))
        return dealSendMessage(query, depth);
    // The setting may contain capitals, so it is lowered to match the parsed host. It must not be
    // empty, or a link without a host would match it.
    const QString productHost = outside::VarnukSettings::text(QStringLiteral("hosts/productWeb"));
    const bool webHost = host == QLatin1String("webv")
        || (!productHost.isEmpty() && host == productHost.toLower());
    if (webHost && query.hasQueryItem(QStringLiteral("url")))
        return followNested(query.queryItemValue(QStringLiteral("url")), depth);
    return false;
}

// The first key present wins, in the order talkuserid, tgroupid, groupid, so a link naming both a
// user and a group opens the private chat. A value that is not a number becomes 0.
bool CustomEventFilter::dealSendMessage(const QUrlQuery &query, int depth)
{
    const auto number
        = [&query](const char *key) { return query.queryItemValue(QLatin1String(key)).toUInt(); };
    if (query.hasQueryItem(QStringLiteral("talkuserid")))
        return showChat(IM::PrivateChat, number("talkuserid"));
    if (query.hasQueryItem(QStringLiteral("tgroupid")))
        return showChat(IM::GroupChat, number("tgroupid"));
    if (query.hasQueryItem(QStringLiteral("groupid")))
        return showChat(IM::GroupChat, number("groupid"));
    // Type has to be present, but its value is not read; the id alone goes into the address.
    if (query.hasQueryItem(QStringLiteral("type")) && query.hasQueryItem(QStringLiteral("id"))) {
        const qint64 id = query.queryItemValue(QStringLiteral("id")).toLongLong();
        return followNested(UrlEntries::programDetailUrl().arg(id), depth);
    }
    return false;
}

// A link may name another link; a chain past the cap is consumed so it cannot exhaust the stack.
bool CustomEventFilter::followNested(const QString &link, int depth)
{
    // With a cap of 3, the links nested at depths 1, 2 and 3 are followed and a fourth is dropped.
    // Returning true keeps the caller from opening the outer link instead.
    if (depth >= maxNesting()) {
        VN_TRACE(kTraceLevel, kShellModule, 0, "%s nested deeper than %d, dropped %s",
                 "dealUrlRequest", maxNesting(), qUtf8Printable(link));
        return true;
    }
    return dealUrlRequest(link, depth + 1);
}
