/*
 * Matches a deep link against a fixed set of page names and posts the command that belongs to the
 * page. The link passes a prefix test, is cut into page and items, and the items a page needs are
 * read into one DeepLinkValues, from which the command is built. Pages shown by address go through
 * coverPage, which fills an address pattern from UrlEntries; chats, tabs and plain URLs have
 * commands of their own. No state survives a call.
 */
#include "webschemecompatible.h"

#include "commandposting.h"
#include "customevent.h"
#include "im.h"
#include "linkparts.h"
#include "urlentries.h"
#include "websettings.h"

namespace {

// The values a deep link may carry; every one starts empty or 0.
struct DeepLinkValues
{
    QString text;
    quint32 number = 0;
    quint64 id = 0;
    quint32 second = 0;
    quint32 third = 0;
    bool flag = false;
};

// Fills the pattern's place markers in list order, because each arg() replaces the lowest-numbered
// marker left. With "p/%1/%2" and { 7, 2 } the text becomes "p/7/%2", then "p/7/2". The values are
// plain digits, so none can bring in a new marker.
void coverPage(const QString &pattern, std::initializer_list<quint64> values)
{
    QString text = pattern;
    for (quint64 value : values)
        text = text.arg(value);
    postCommand(new CustomEvent(CustomEvent::JumpToCoverPage, text));
}

} // namespace

bool WebSchemeCompatible::parseMobileScheme(const QString &link)
{
    const QString prefix
        = QStringLiteral("varnukkestal://") + WebSettings::deepLinkHost() + QLatin1Char('/');
    // This test is case-sensitive, while the page name below is lowered first: "IMChat" and
    // "imchat" are the same page.
    if (!link.contains(prefix))
        return false;
    const LinkParts parts = LinkParts::cut(link);
    const QString page = parts.page.toLower();
    DeepLinkValues v;
    // The keys hold pointers into v, so a branch has to read before it puts v's values into a
    // command.
    const auto read = [&](const QVector<LinkKey> &keys) { readLinkItems(parts.items, keys); };
    const auto tab
        = [](quint32 index) { postCommand(new CustomEvent(CustomEvent::SwitchToTab, index)); };

    if (page == QLatin1String("imchat")) {
        read({ textKey("domain", &v.text), number32Key("id", &v.number, true) });
        postDomainChat(v.text, v.number);
    } else if (page == QLatin1String("browser")) {
        read({ textKey("url", &v.text), trueKey("autologin", &v.flag, true) });
        postCommand(new CustomEvent(CustomEvent::OpenJumpUrl, v.text, v.flag, quint32(1)));
    } else if (page == QLatin1String("webv")) {
        read({ textKey("url", &v.text) });
        postCommand(new CustomEvent(CustomEvent::JumpToCoverPage, v.text));
    } else if (page == QLatin1String("groupchat")) {
        read({ number32Key("id", &v.number) });
        postCommand(new CustomEvent(CustomEvent::ShowChatForm, IM::GroupChat, v.number));
    } else if (page == QLatin1String("tab_discovery_course")
               || page == QLatin1String("tab_discovery")) {
        tab(3);
    } else if (page == QLatin1String("tab_addressbook")) {
        tab(5);
    } else if (page == QLatin1String("tab_me")) {
        tab(2);
    } else if (page == QLatin1String("tab_schedule")) {
        tab(6);
    } else if (page == QLatin1String("page")) {
        // Ids read into v.id have 64 bits; the chat branches use v.number, which ends at
        // 4294967295.
        read({ number64Key("id", &v.id) });
        coverPage(UrlEntries::userHome(), { v.id });
    } else if (page == QLatin1String("program")) {
        read({ number64Key("videoId", &v.id) });
        coverPage(UrlEntries::programDetailUrl(), { v.id });
    } else if (page == QLatin1String("programme")) {
        read({ number64Key("programmeId", &v.id) });
        coverPage(UrlEntries::programUrl(), { v.id });
    } else if (page == QLatin1String("postdetail")) {
        read({ number64Key("postId", &v.id), number32Key("type", &v.second) });
        coverPage(UrlEntries::topicDetail(), { v.id, v.second });
    } else if (page == QLatin1String("replydetail")) {
        read({ number64Key("postId", &v.id), number32Key("replyId", &v.second) });
        coverPage(UrlEntries::topicReplyDetail(), { v.id, v.second });
    } else if (page == QLatin1String("course_detail")) {
        read({ number64Key("courseId", &v.id) });
        coverPage(UrlEntries::courseDetails(), { v.id });
    } else if (page == QLatin1String("assignment")) {
        read({ number64Key("postId", &v.id), number32Key("type", &v.second) });
        coverPage(UrlEntries::assignmentDetail(), { v.id, v.second });
    } else if (page == QLatin1String("assignment_reply")) {
        read({ number64Key("postId", &v.id), number32Key("replyId", &v.second),
               number32Key("type", &v.third) });
        // The order here must follow the pattern's markers: postId 9, replyId 4 and type 1 fill
        // %1, %2 and %3.
        coverPage(UrlEntries::assignmentReplyDetail(), { v.id, v.second, v.third });
    } else {
        // Nothing has been read or posted yet, so the caller can still try the link another way.
        return false;
    }
    return true;
}
