/*
 * Builds the join page and runs its two HTTP requests, the lookup of an authorization code and the
 * join itself. Finishing the code field starts the lookup, whose reply becomes a school card or an
 * error on the field; the join button posts the code and the name, and a successful reply puts the
 * school in the store before bindSuccess is emitted. Both replies arrive in OnHttpComplete, which
 * tells them apart by m_lookupHandle and m_joinHandle, where 0 means that nothing is pending.
 * Editing the code cancels a pending lookup, so a card cannot appear for text that has since
 * changed.
 */
#include "formbindcompany.h"

#include "basewidgets.h"
#include "elidedlabel.h"
#include "formcompanyitem.h"
#include "idatacenter.h"
#include "kernelref.h"
#include "pngmovie.h"
#include "schoolbackbutton.h"
#include "schooljson.h"
#include "styledwidgets.h"
#include "toasthint.h"
#include "urlentries.h"
#include "utildata.h"
#include "utilvnbase.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The `#name` selector keeps the border and the radius off the child widgets. It takes effect only
// if `name` equals the frame's object name, so setAuthFrame and setNameFrame must repeat the names
// given to fieldFrame.
QString frameStyle(const char *name, const char *border)
{
    return QStringLiteral("QWidget#%1{background:white;border-radius:24px;border:1px solid %2;}")
        .arg(QLatin1String(name), QLatin1String(border));
}

const char kGrey[] = "rgba(204,204,204,1)";
const char kBlue[] = "rgba(47,90,255,1)";
const char kRed[] = "rgba(255,50,113,1)";

QWidget *row(const char *name, int height, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setFixedHeight(height);
    return widget;
}

// A rounded field frame of the page: an icon and the line edit in a row.
QWidget *fieldFrame(const char *name, const char *iconName, const char *icon, QLineEdit *edit,
                    QWidget *parent)
{
    auto *frame = new QWidget(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFixedSize(320, 48);
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(frameStyle(name, kGrey));
    auto *layout = new QHBoxLayout(frame);
    layout->setSpacing(6);
    layout->setContentsMargins(10, 0, 7, 0);
    auto *iconButton = new QPushButton(frame);
    iconButton->setObjectName(QLatin1String(iconName));
    iconButton->setFixedSize(18, 18);
    iconButton->setFocusPolicy(Qt::NoFocus);
    iconButton->setStyleSheet(
        QStringLiteral("border:none;image:url(%1);").arg(QLatin1String(icon)));
    layout->addWidget(iconButton);
    // The caller creates the edit without a parent; from here on the frame owns it.
    edit->setParent(frame);
    edit->setFixedHeight(20);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit->setStyleSheet(QStringLiteral("background:white;border:none;color:#2F3742;"));
    layout->addWidget(edit);
    return frame;
}

// The frame centred in its row.
void centred(QWidget *row, QWidget *inside)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(inside);
    layout->addStretch();
}

} // namespace

FormBindCompany::FormBindCompany(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormBindCompany"));
    resize(370, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    QWidget *top = row("widget", 55, this);
    QPushButton *back = makeSchoolBackButton(top);
    auto *title = new PlatformElidedLabelBig4(top);
    title->setObjectName(QStringLiteral("titileBtn"));
    title->setGeometry(50, 0, 270, 24);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color:rgba(47,55,66,1);"));
    title->setText(tr("加入新学校"));
    layout->addWidget(top);

    QWidget *codeRow = row("widget_3", 68, this);
    m_authCode = new QLineEdit;
    m_authCode->setObjectName(QStringLiteral("authCode"));
    m_authCode->setPlaceholderText(tr("请输入正确的学校授权码"));
    m_authFrame = fieldFrame("lineEditWrapper2", "lineEditSearchBtn2", ":/res/login/auth.png",
                             m_authCode, codeRow);
    // fieldFrame has already laid out the icon and the edit, so the warning icon added now lands
    // at the right end of the frame.
    m_errorIcon = new QLabel(m_authFrame);
    m_errorIcon->setObjectName(QStringLiteral("errorButton"));
    m_errorIcon->setMaximumSize(18, 18);
    m_errorIcon->setStyleSheet(QStringLiteral("image:url(:/res/login/warning.png);"));
    m_errorIcon->hide();
    m_authFrame->layout()->addWidget(m_errorIcon);
    centred(codeRow, m_authFrame);
    layout->addWidget(codeRow);

    // This row stays hidden, and so takes no room in the layout, until a lookup has found a school
    // to show between the code and the name.
    m_companyContainer = new QWidget(this);
    m_companyContainer->setObjectName(QStringLiteral("companyContainer"));
    m_company = new QWidget(m_companyContainer);
    m_company->setObjectName(QStringLiteral("company"));
    m_company->setFixedSize(320, 78);
    m_company->setAttribute(Qt::WA_StyledBackground);
    m_company->setStyleSheet(
        QStringLiteral("QWidget#company{background:#F2F3F7;border-radius:6px;}"));
    auto *cardLayout = new QVBoxLayout(m_company);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    centred(m_companyContainer, m_company);
    m_companyContainer->hide();
    layout->addWidget(m_companyContainer);

    QWidget *nameRow = row("widget_2", 68, this);
    m_realName = new QLineEdit;
    m_realName->setObjectName(QStringLiteral("realName"));
    m_realName->setPlaceholderText(tr("请输入真实姓名"));
    m_nameFrame = fieldFrame("lineEditWrapper", "lineEditSearchBtn", ":/res/login/realName.png",
                             m_realName, nameRow);
    centred(nameRow, m_nameFrame);
    layout->addWidget(nameRow);

    QWidget *joinRow = row("widget_4", 70, this);
    m_join = new PlatformPushButtonBig(joinRow);
    m_join->setObjectName(QStringLiteral("joinCompany"));
    m_join->setFixedSize(320, 48);
    m_join->setCursor(Qt::PointingHandCursor);
    m_join->setText(tr("进入学校"));
    m_join->setStyleSheet(
        QStringLiteral("QPushButton{background:rgba(47,90,255,1);border-radius:24px;color:white;}"
                       "QPushButton:disabled{background:rgba(47,90,255,0.4964);}"
                       "QPushButton:hover{background:rgba(80,116,255,1);}"));
    // Both fields start empty; updateJoinButton enables the button once each holds text.
    m_join->setEnabled(false);
    centred(joinRow, m_join);
    layout->addWidget(joinRow);
    layout->addStretch();

    // The filter recolours the frames and hides the error icon on focus changes, so it is
    // installed after those widgets exist.
    m_realName->installEventFilter(this);
    m_authCode->installEventFilter(this);
    // The spinner is in no layout: on_authCode_editingFinished places it by hand each time it is
    // shown.
    m_loading = new DataLoadingSmall(this);
    m_loading->setFixedSize(16, 16);
    m_loading->hide();

    connect(back, &QPushButton::clicked, this, &FormBindCompany::on_backBtn_clicked);
    connect(m_authCode, &QLineEdit::textChanged, this, &FormBindCompany::on_authCode_textChanged);
    connect(m_authCode, &QLineEdit::editingFinished, this,
            &FormBindCompany::on_authCode_editingFinished);
    connect(m_realName, &QLineEdit::textChanged, this, &FormBindCompany::on_realName_textChanged);
    connect(m_join, &QPushButton::clicked, this, &FormBindCompany::on_joinCompany_clicked);
    // Registration comes last because a completion uses the widgets made above.
    if (KernelRef<IHttpKernel> http { vn::UtilVnBase::getHttpKernel() })
        http->addObserver(this);
}

FormBindCompany::~FormBindCompany()
{
    // ~QWidget hides the fields after this, and the focused one then finishes its editing.
    m_authCode->disconnect(this);
    m_realName->disconnect(this);
    if (KernelRef<IHttpKernel> http { vn::UtilVnBase::getHttpKernel() })
        http->removeObserver(this);
}

void FormBindCompany::on_backBtn_clicked()
{
    emit goBack();
}

void FormBindCompany::updateJoinButton()
{
    // Text of spaces alone counts as empty, in line with the trimmed values that the lookup and
    // the join send.
    m_join->setEnabled(!m_realName->text().trimmed().isEmpty()
                       && !m_authCode->text().trimmed().isEmpty());
}

void FormBindCompany::setAuthFrame(FrameState state, const QString &message)
{
    // Error is tested first, then Editing; Normal falls through to grey.
    const char *border = state == Error ? kRed : state == Editing ? kBlue : kGrey;
    m_authFrame->setStyleSheet(frameStyle("lineEditWrapper2", border));
    // Any state other than Error also clears the icon and its tooltip, so a single call is enough
    // to withdraw an old error.
    m_errorIcon->setVisible(state == Error);
    m_errorIcon->setToolTip(state == Error ? message : QString());
}

void FormBindCompany::setNameFrame(bool focused)
{
    m_nameFrame->setStyleSheet(frameStyle("lineEditWrapper", focused ? kBlue : kGrey));
}

void FormBindCompany::removeCard()
{
    if (!m_card)
        return;
    m_card->hide();
    m_card->deleteLater();
    // With the pointer cleared at once, a second call before the deferred deletion returns early,
    // and companyCard() does not hand out a card that is on its way out.
    m_card = nullptr;
}

void FormBindCompany::hideLoading()
{
    removeCard();
    m_companyContainer->hide();
    m_loading->hide();
}

void FormBindCompany::on_authCode_textChanged(const QString &)
{
    // The pending lookup was for the old text. Setting the handle to 0 also makes OnHttpComplete
    // pass over a completion that still arrives for it.
    if (m_lookupHandle) {
        if (KernelRef<IHttpKernel> http { vn::UtilVnBase::getHttpKernel() })
            http->cancel(m_lookupHandle);
        m_lookupHandle = 0;
        hideLoading();
    }
    updateJoinButton();
    // Typing withdraws the error of an earlier lookup and turns the frame blue.
    setAuthFrame(Editing);
}

// QLineEdit emits editingFinished on Return as well as on loss of focus, so the lookup needs no
// button of its own.
void FormBindCompany::on_authCode_editingFinished()
{
    updateJoinButton();
    const QString code = m_authCode->text().trimmed();
    // This runs before the check for an empty code, so clearing the field and leaving it also
    // takes away the card of the previous code.
    hideLoading();
    if (code.isEmpty())
        return;
    if (KernelRef<IHttpKernel> http { vn::UtilVnBase::getHttpKernel() }) {
        // The code is percent-encoded because it is free text inside a query: `a&b` goes out as
        // `a%26b` and stays one value instead of starting a second parameter.
        const QByteArray url = (UrlEntries::companyInfo() + QStringLiteral("?authCode=")).toUtf8()
            + QUrl::toPercentEncoding(code);
        const QByteArray cookie = Util::Data::getClubAuthCookie();
        m_lookupHandle
            = http->get(url.constData(), nullptr, 0, 0, 1, 18, nullptr, 0, cookie.constData());
    }
    // Centres the 16 by 16 spinner for the page's present size: at 370 by 520 it goes to 177, 252.
    // raise() puts it above the sibling rows it overlaps.
    m_loading->move((width() - 16) / 2, (height() - 16) / 2);
    m_loading->raise();
    m_loading->show();
}

void FormBindCompany::on_realName_textChanged(const QString &)
{
    updateJoinButton();
}

void FormBindCompany::on_joinCompany_clicked()
{
    KernelRef<IHttpKernel> http { vn::UtilVnBase::getHttpKernel() };
    if (!http)
        return;
    // QJsonDocument does the escaping, so quotes or backslashes in the name cannot break the body.
    const QByteArray body
        = QJsonDocument(QJsonObject { { "authCode", m_authCode->text().trimmed() },
                                      { "realName", m_realName->text().trimmed() } })
              .toJson(QJsonDocument::Compact);
    const char *headers[] = { "Content-Type: application/json" };
    const QByteArray cookie = Util::Data::getClubAuthCookie();
    // The count of 1 after `headers` has to match the array above. The reply is recognised later
    // by the handle stored here.
    m_joinHandle = http->post(UrlEntries::companyJoin().toUtf8().constData(), body.constData(),
                              body.size(), 0, 0, 1, 18, headers, 1, cookie.constData());
}

void FormBindCompany::OnHttpComplete(unsigned handle, int error, unsigned, int, const char *body,
                                     int length, const char *)
{
    // Both members rest at 0, so a completion with handle 0 would otherwise be taken for a lookup.
    if (handle == 0)
        return;
    const QByteArray text = length < 0 ? QByteArray(body) : QByteArray(body, length);
    if (handle == m_lookupHandle) {
        // Cleared before the reply is handled: otherwise the next keystroke would take the lookup
        // for a pending one, cancel it and remove its card.
        m_lookupHandle = 0;
        onLookupComplete(error, text);
    } else if (handle == m_joinHandle) {
        m_joinHandle = 0;
        onJoinComplete(error, text);
    }
}

void FormBindCompany::onLookupComplete(int error, const QByteArray &body)
{
    // A transport error says nothing about the code, so the frame is not marked; only a refusal by
    // the server turns it red.
    if (error != 0) {
        hideLoading();
        toast(tr("Network Error"));
        return;
    }
    qDebug() << "school lookup" << body;
    QJsonObject reply;
    if (!schooljson::readObject(body, &reply))
        return;
    // A reply without a numeric status reads as -1 and is treated as a refusal.
    if (reply.value(QLatin1String("status")).toInt(-1) != 0) {
        const QString message = reply.value(QLatin1String("message")).toString();
        hideLoading();
        toast(message);
        // The toast goes away after its time, while the red frame keeps the server's message as
        // the icon's tooltip until the field is edited or its focus changes.
        setAuthFrame(Error, message);
        return;
    }
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    // The layout must hold one card at a time, and m_card remembers just the latest, so the old
    // one goes first.
    removeCard();
    m_card = new FormCompanyItem(m_company);
    m_card->setLogoUrl(data.value(QLatin1String("logo")).toString(), 0);
    m_card->setCompanyName(data.value(QLatin1String("companyName")).toString());
    m_card->setShowMode();
    m_company->layout()->addWidget(m_card);
    m_companyContainer->show();
    // Just the spinner is hidden here: hideLoading() would also remove the card made above.
    m_loading->hide();
}

void FormBindCompany::onJoinComplete(int error, const QByteArray &body)
{
    if (error != 0) {
        toast(tr("Network Error"));
        return;
    }
    qDebug() << "school join" << body;
    QJsonObject reply;
    if (!schooljson::readObject(body, &reply))
        return;
    // On a refusal the fields keep their text and the button its state, so the user can correct
    // the entry and press again.
    if (reply.value(QLatin1String("status")).toInt(-1) != 0) {
        toast(reply.value(QLatin1String("message")).toString());
        return;
    }
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const uint32_t companyId = schooljson::companyId(data);
    KernelRef<IDataCenter> store { vn::UtilVnBase::getDataCenter() };
    // The store has to be updated before bindSuccess: FormChangeCompany answers that signal with a
    // new choice page, which reads the store while it is being constructed.
    if (store) {
        if (ICompany *company = store->addCompany(companyId, 0))
            schooljson::fill(company, data);
    }
    emit bindSuccess(companyId);
}

void FormBindCompany::toast(const QString &text)
{
    ToastHint::showToast(this, text, true, 5000, false, ToastHint::ToastLayoutCenter, 0);
}

// Follows the focus of both fields: blue while focused, grey after. For the code field either
// change also drops the error mark. The event is passed on to the base class, so the edits still
// handle their focus as usual.
bool FormBindCompany::eventFilter(QObject *watched, QEvent *event)
{
    const bool in = event->type() == QEvent::FocusIn;
    if (in || event->type() == QEvent::FocusOut) {
        if (watched == m_realName)
            setNameFrame(in);
        else if (watched == m_authCode)
            setAuthFrame(in ? Editing : Normal);
    }
    return QWidget::eventFilter(watched, event);
}
