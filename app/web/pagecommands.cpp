// The page command table of KsWebCombinationWidget: queries are answered in the page at once,
// actions become commands of the command bus.
#include "kswebcombinationwidget.h"

#include "commandposting.h"
#include "commonnotify.h"
#include "customevent.h"
#include "im.h"
#include "iminorservices.h"
#include "iuserinfo.h"
#include "jsonhelper.h"
#include "systeminfo.h"
#include "utildata.h"
#include "utilmisc.h"
#include "utilvnbase.h"
#include "websettings.h"
#include "webviewpc.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QStandardPaths>
#include <QUrl>

namespace {

const int kBoardRight = 126;
const int kAvatarSize = 200;

// In matching order; the flag says whether the command reads its parameters as JSON.
enum Command {
    OpenUrl,
    GetInitialData,
    GetVersion,
    GetAuthUserInfo,
    EnterGroup,
    AddGroup,
    SingleChat,
    OpenWebview,
    OpenBrowser,
    OpenWindow,
    GetRemarkName,
    GetSignature,
    PlayWithKiv,
    GetLanguage,
    PreviewImage,
    Refresh,
    OpenFile,
    OpenFileDialog,
    SetRemarkName,
    GetBoardContentList,
    AddBoardContentItem,
    RemoveBoardContentItem,
    DeviceManagement,
    // Must stay last: its value is the number of commands, the bound of the search in
    // commandNamed.
    NoCommand
};

struct CommandName
{
    const char *name;
    bool readsJson;
};

// Indexed by Command, so a name must stand at the place of its enum value: GetLanguage is 13 and
// getLanguage is entry 13, counted from 0. A new command goes into both lists at the same place.
const CommandName kCommands[] = {
    { "OpenUrl", true },
    { "getInitialData", false },
    { "getVersion", false },
    { "getAuthUserInfo", false },
    { "enterGroup", true },
    { "addGroup", true },
    { "singleChat", true },
    { "openWebview", true },
    { "openBrowser", true },
    { "openWindow", true },
    { "getRemarkName", true },
    { "getSignature", true },
    { "playWithKiv", false },
    { "getLanguage", false },
    { "previewImage", true },
    { "refresh", false },
    { "openFile", true },
    { "openFileDialog", true },
    { "setRemarkName", true },
    // Answers even when its parameters are unreadable.
    { "getBoardContentList", false },
    { "addBoardContentItem", true },
    { "removeBoardContentItem", true },
    { "deviceManagement", false },
};

Command commandNamed(const QString &name)
{
    for (int index = 0; index < NoCommand; ++index) {
        // Compares whole names, so openFile is not mistaken for openFileDialog.
        if (name.compare(QLatin1String(kCommands[index].name), Qt::CaseInsensitive) == 0)
            return Command(index);
    }
    return NoCommand;
}

QString decoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// Pages send the group id as a text; a number is taken as it is.
quint32 groupIdOf(const JsonHelper &json)
{
    const QJsonValue value = json.root().value(QStringLiteral("groupID"));
    if (!value.isString())
        return json.getValueUInt(QStringLiteral("groupID"));
    // The text must be a whole decimal number: "120" gives 120, while "12a" or a value above
    // 4294967295 gives 0.
    bool ok = false;
    const quint32 id = value.toString().toUInt(&ok, 10);
    return ok ? id : 0;
}

QJsonObject authUserInfo()
{
    IUserInfo *user = Util::Data::getMySelfUser();
    // With no user there is nothing to release; past this point every path must reach
    // user->release().
    if (!user)
        return QJsonObject();
    QJsonObject info;
    const unsigned userId = user->getUserId();
    if (userId != 0) {
        info.insert(QStringLiteral("userId"), double(userId));
        info.insert(QStringLiteral("userName"), QString::fromUtf8(user->getAccount()));
        info.insert(QStringLiteral("nickName"), QString::fromUtf8(user->getNickName()));
        if (IUserFace *face = vn::UtilVnBase::getUserFace()) {
            info.insert(QStringLiteral("avatar"),
                        QString::fromUtf8(face->getUserFaceUrl(userId, kAvatarSize)));
            face->release();
        }
    }
    user->release();
    return info;
}

// An unknown group gives an empty object, while a known group without items gives an empty result
// list plus hasAuthority, so the page can tell them apart.
QJsonObject boardContentList(quint32 groupId)
{
    const Util::TgroupChannel *channel = Util::Data::getTgroupChannel(groupId);
    if (!channel)
        return QJsonObject();
    QJsonArray result;
    for (const Util::BoardItem &item : channel->items)
        result.append(
            QJsonObject { { "type", double(item.type) }, { "itemID", double(item.itemId) } });
    const bool authority = Util::Data::canDoSthWithSelf(groupId, kBoardRight);
    return QJsonObject { { "result", result }, { "hasAuthority", authority ? 1 : 0 } };
}

// A page names a file to open; only one the client downloaded may be opened, never one a
// link leads to from there.
QString downloadedFile(const QString &path)
{
    // Both paths are made canonical before they are compared, which resolves links and ".." steps;
    // a path that does not exist comes out empty and is refused.
    const QString folder
        = QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
              .canonicalFilePath();
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    // The added slash keeps out neighbours: with the folder /d/Downloads, /d/Downloads2/a.txt does
    // not match. A relative path is refused, as it would depend on the working directory, and so
    // is a folder.
    if (folder.isEmpty() || canonical.isEmpty() || !file.isAbsolute()
        || !canonical.startsWith(folder + QLatin1Char('/')) || !QFileInfo(canonical).isFile())
        return QString();
    // The canonical path goes back, not the page's own, so that what is opened is what was
    // checked.
    return canonical;
}

void pushBoardNotify(int type, const KsWebCombinationWidget *widget, const JsonHelper &json,
                     const QString &funID)
{
    NotifyParam param;
    param.type = type;
    param.value1 = quint64(quintptr(widget));
    param.value2 = groupIdOf(json);
    param.value3 = json.getValueUInt(QStringLiteral("type"));
    param.value4 = json.getValueULong(QStringLiteral("itemID"));
    // Nothing is answered here; the callback id travels along so that an answer can still be
    // matched to the call.
    param.value5 = funID;
    if (type == 22)
        param.value6 = json.getValueString(QStringLiteral("title"));
    CommonNotify::getInstance()->pushNotify(&param, false, 10);
}

} // namespace

// Looks up the name, parses the parameters and runs one case. Most queries answer through
// callbackInvoke before this returns; setRemarkName and the two board changes hand on funID
// instead, because nothing is answered here for them.
bool KsWebCombinationWidget::handleJsInvoke(const QString &msg, const QString &param,
                                            const QString &funID)
{
    const Command command = commandNamed(msg);
    if (command == NoCommand)
        return false;
    JsonHelper json;
    // The parse stands first because it must run for each command: getBoardContentList has
    // readsJson false yet reads its group id from json. With the operands swapped its parameters
    // would not be parsed.
    if (!json.parse(param) && kCommands[command].readsJson)
        return true;
    const auto text
        = [&json](const char *name) { return json.getValueString(QString::fromLatin1(name)); };
    const auto number
        = [&json](const char *name) { return json.getValueUInt(QString::fromLatin1(name)); };
    const auto flag
        = [&json](const char *name) { return json.getValueBool(QString::fromLatin1(name)); };

    switch (command) {
    case OpenUrl:
        postCommand(
            new CustomEvent(CustomEvent::OpenJumpUrl, text("url"), flag("autologin"), quint32(1)));
        break;
    case GetInitialData:
        // Uses the text overload: the owner's data goes out as it was set, not wrapped into JSON,
        // and is empty until setInitialData is called.
        callbackInvoke(0, funID, m_initialData);
        break;
    case GetVersion:
        callbackInvoke(0, funID, QJsonObject { { "version", WebSettings::appVersion() } });
        break;
    case GetAuthUserInfo:
        callbackInvoke(0, funID, authUserInfo());
        break;
    case EnterGroup:
        postCommand(new CustomEvent(CustomEvent::ShowChatForm, IM::GroupChat, number("id")));
        break;
    case AddGroup:
        postCommand(new CustomEvent(CustomEvent::JoinGroup, number("groupId")));
        break;
    case SingleChat:
        postCommand(new CustomEvent(CustomEvent::ShowChatForm, IM::PrivateChat, number("userId")));
        break;
    case OpenWebview:
        postCommand(new CustomEvent(CustomEvent::JumpToCoverPage, decoded(text("url"))));
        break;
    case OpenBrowser:
        postCommand(new CustomEvent(CustomEvent::OpenJumpUrlOutside, text("url"), flag("autoLogin"),
                                    quint32(1)));
        break;
    case OpenWindow:
        // The four texts go in through one arg call, which fills the markers in a single pass: a
        // %2 inside the decoded url is left alone. m_webId tells which widget asked.
        postCommand(new CustomEvent(CustomEvent::SchemeOpenWindow, m_webId,
                                    QStringLiteral("url=%1&title=%2&width=%3&height=%4")
                                        .arg(decoded(text("url")), text("title"),
                                             QString::number(number("width")),
                                             QString::number(number("height")))));
        break;
    case GetRemarkName:
        callbackInvoke(
            0, funID,
            QJsonObject { { "remarkName", Util::Data::getRemarkName(number("userId")) } });
        break;
    case GetSignature:
        callbackInvoke(0, funID,
                       QJsonObject { { "signature", Util::Data::getSignature(number("userId")) } });
        break;
    case PlayWithKiv:
        // Passes on the raw parameter text, so it need not be JSON.
        postCommand(new CustomEvent(CustomEvent::PlayCourseware, param));
        break;
    case GetLanguage:
        // Any language but Chinese is answered as en-US.
        callbackInvoke(
            0, funID,
            QJsonObject {
                { "language",
                  Util::Misc::getAppLanguage() == QLocale::Chinese ? "zh-CN" : "en-US" } });
        break;
    case PreviewImage:
        postCommand(new CustomEvent(CustomEvent::ShowImageViewer, text("url")));
        break;
    case Refresh:
        reload();
        break;
    case OpenFile: {
        const QString file = downloadedFile(text("path"));
        // The code is 0 only when the path passed downloadedFile and the desktop took the file; an
        // empty path is not handed to openUrl. The page gets the code twice, as an argument and
        // inside the answer.
        const int code
            = !file.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(file)) ? 0 : 1;
        callbackInvoke(code, funID, QJsonObject { { "code", code } });
        break;
    }
    case OpenFileDialog:
        openFileDialog(text("title"), json.getValueInt(QStringLiteral("type")), text("accept"),
                       text("fileName"), funID);
        break;
    case SetRemarkName:
        postCommand(
            new CustomEvent(CustomEvent::ModifyFriendRemark, m_webId, number("userId"), funID));
        break;
    case GetBoardContentList:
        callbackInvoke(0, funID, boardContentList(groupIdOf(json)));
        break;
    case AddBoardContentItem:
        pushBoardNotify(22, this, json, funID);
        break;
    case RemoveBoardContentItem:
        pushBoardNotify(23, this, json, funID);
        break;
    case DeviceManagement:
        callbackInvoke(0, funID,
                       QJsonObject { { "tracertNo", ComputerInfo::getLocalMachineMac() },
                                     { "businessDomain", "yyy_class" } });
        break;
    // Has returned above already; listed so that the switch names the whole enum.
    case NoCommand:
        break;
    }
    return true;
}

// Answers the page when a file is chosen, after this call has returned; a cancelled dialog sends
// nothing. Type 1 asks for a save path, which may be new, type 0 for an existing file, and other
// values keep QFileDialog's defaults.
void KsWebCombinationWidget::openFileDialog(const QString &title, int type, const QString &accept,
                                            const QString &fileName, const QString &funID)
{
    auto *dialog = new QFileDialog(this, title, fileName, accept);
    dialog->setViewMode(QFileDialog::Detail);
    if (type == 1) {
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
    } else if (type == 0) {
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
    }
    // funID is copied into the handler, as the reference may be gone by the time a file is chosen;
    // with this as context the connection ends with the widget.
    connect(dialog, &QFileDialog::fileSelected, this, [this, funID](const QString &file) {
        callbackInvoke(0, funID, QJsonObject { { "path", file } });
    });
    dialog->open();
}

void KsWebCombinationWidget::callbackInvoke(int code, const QString &funID,
                                            const QJsonObject &answer)
{
    callbackInvoke(code, funID,
                   QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
}

// Both texts stand between single quotes in the script, hence the changeJsonToJSStr calls; the
// code goes in bare as a number. For id cb1, answer ok and code 0 the page runs
// callbackFromClient('cb1', 'ok', 0). An answer that comes when the view is gone is dropped by
// runJavaScript.
void KsWebCombinationWidget::callbackInvoke(int code, const QString &funID, const QString &answer)
{
    // One pass: a marker inside the callback id stays as the page wrote it.
    runJavaScript(QStringLiteral("callbackFromClient('%1', '%2', %3)")
                      .arg(Util::Misc::changeJsonToJSStr(funID),
                           Util::Misc::changeJsonToJSStr(answer), QString::number(code)));
}
