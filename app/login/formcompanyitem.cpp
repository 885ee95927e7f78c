/*
 * Builds the card of one school and keeps its logo in step with a URL. setLogoUrl turns the URL
 * into a cache file name, shows that file if it is a picture, and otherwise asks the kernel's HTTP
 * service to download it there. The answer comes back through OnHttpComplete, which matches it to
 * the card by m_downloadHandle, so the card stays registered as an observer from its constructor
 * to its destructor. A click on the button is passed up to the tree view around the card.
 */
#include "formcompanyitem.h"

#include "basewidgets.h"
#include "commonroundheader.h"
#include "kernelref.h"
#include "safeimage.h"
#include "styledwidgets.h"
#include "utilpath.h"
#include "utilvnbase.h"
#include "vntrace.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const char kContentStyle[]
    = "#content {\n\tbackground:#F2F3F7;\n\tborder-radius:6px;\n\tborder:1px "
      "solid rgba(236,237,242,1); \n}";

bool isPicture(const QString &file)
{
    return !SafeImage::getSafeImage(file, QSize()).isNull();
}

} // namespace

FormCompanyItem::FormCompanyItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormCompanyItem"));
    resize(326, 94);
    // Selecting by object name keeps the white background from cascading to the child widgets.
    setStyleSheet(QStringLiteral("QWidget#FormCompanyItem{background-color:white;}"));
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(3, 8, 3, 8);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setAttribute(Qt::WA_StyledBackground);
    m_content->setStyleSheet(QLatin1String(kContentStyle));
    m_layout->addWidget(m_content);

    m_logo = new CommonRoundHeader(m_content);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setGeometry(12, 12, 54, 54);
    m_logo->setStyleSheet(
        QStringLiteral("#logo{\n\timage: url(:/res/avatar/avatar_user_48.png);\n}"));
    m_name = new PlatformLabelBig2(m_content);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setGeometry(79, 21, 152, 36);
    m_name->setMaximumHeight(36);
    m_name->setWordWrap(true);
    m_name->setCursor(Qt::ArrowCursor);
    m_name->setStyleSheet(QStringLiteral("color:rgba(47,55,66,1);"));
    m_button = new PlatformPushButtonNormal(m_content);
    m_button->setObjectName(QStringLiteral("ClickButton"));
    m_button->setGeometry(244, 28, 64, 22);
    m_button->setText(tr("进入学校"));
    m_button->setStyleSheet(QStringLiteral(
        "QPushButton{background:white;border-radius:11px;border:1px solid rgba(109,139,255,1);"
        "color:rgba(47,90,255,1);}"
        "QPushButton:disabled{background:rgba(236,237,242,1);border-radius:11px;border:none;"
        "color:rgba(149,161,175,1);}"));
    connect(m_button, &QPushButton::clicked, this, &FormCompanyItem::on_ClickButton_clicked);

    if (KernelRef<IHttpKernel> http { vn::UtilVnBase::getHttpKernel() })
        http->addObserver(this);
}

FormCompanyItem::~FormCompanyItem()
{
    // Pairs with the constructor's addObserver, so that the kernel does not call a destroyed card.
    if (KernelRef<IHttpKernel> http { vn::UtilVnBase::getHttpKernel() })
        http->removeObserver(this);
}

void FormCompanyItem::setCompanyName(const QString &name)
{
    m_name->setText(name);
    m_name->setToolTip(name);
}

QString FormCompanyItem::logoCacheFile(const QString &url)
{
    const int dot = url.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    // In logo.png?v=2 the dot is at 4 and the query at 8, so mid(5, 3) gives png; without a query
    // the length is -1 and takes the rest.
    const int query = url.indexOf(QLatin1Char('?'), dot);
    const QString extension = url.mid(dot + 1, query < 0 ? -1 : query - dot - 1);
    // The extension becomes part of a file name: nothing but a short word of letters and
    // digits may come from the service.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
    if (!plain.match(extension).hasMatch())
        return QString();
    const QString folder = vn::UtilPath::userCompanyLogoPath(true);
    if (folder.isEmpty())
        return QString();
    // Hashing the whole URL, query included, gives a changed URL its own file and a name of 32 hex
    // digits with no path characters in it.
    const QByteArray name
        = QCryptographicHash::hash(url.toLatin1(), QCryptographicHash::Md5).toHex();
    return folder + QLatin1Char('/') + QString::fromLatin1(name) + QLatin1Char('.') + extension;
}

void FormCompanyItem::setLogoUrl(const QString &url, unsigned int)
{
    // Setting the same URL again neither reloads the file nor starts a second download.
    if (url == m_logoUrl)
        return;
    m_logoUrl = url;
    const QString file = logoCacheFile(url);
    if (file.isEmpty())
        return;
    if (QFile::exists(file)) {
        if (isPicture(file)) {
            m_logo->setHeadImage(file, false);
            return;
        }
        // Left by a download whose page went before it came.
        QFile::remove(file);
    }
    KernelRef<IHttpKernel> http { vn::UtilVnBase::getHttpKernel() };
    if (!http)
        return;
    // A newer download overwrites the handle, so the answer to an older one no longer matches in
    // OnHttpComplete.
    m_downloadHandle = http->get(url.toUtf8().constData(), file.toUtf8().constData(), 0, 0, 1, 30,
                                 nullptr, 0, nullptr);
}

void FormCompanyItem::setEnterBtn(bool enabled, const QString &text)
{
    // An empty text keeps the label the button has.
    if (!text.isEmpty())
        m_button->setText(text);
    m_button->setEnabled(enabled);
}

void FormCompanyItem::setShowMode()
{
    m_button->hide();
    m_content->setStyleSheet(QStringLiteral(
        "#content {                               background:#F2F3F7;                        "
        "       border:none;                           }"));
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void FormCompanyItem::on_ClickButton_clicked()
{
    if (!m_viewItem)
        return;
    // The card's direct parent need not be the view, so the search climbs until it meets one and
    // emits that view's own double-click signal; outside a view the click does nothing.
    for (QWidget *above = parentWidget(); above; above = above->parentWidget()) {
        if (auto *view = qobject_cast<CommonTreeView *>(above)) {
            emit view->onTreeViewItemDBClicked(m_viewItem);
            return;
        }
    }
}

void FormCompanyItem::OnHttpComplete(unsigned handle, int error, unsigned, int, const char *, int,
                                     const char *localFile)
{
    // Zero is the idle value of m_downloadHandle; without the first test an answer with handle 0
    // would match a card that waits for nothing.
    if (handle == 0 || handle != m_downloadHandle)
        return;
    m_downloadHandle = 0;
    if (error != 0) {
        VN_TRACE(4, 16, 0, "%s download company header failed url: %s code: %d", "OnHttpComplete",
                 qUtf8Printable(m_logoUrl), error);
        return;
    }
    if (!localFile)
        return;
    const QString file = QString::fromUtf8(localFile);
    // A file that is no picture would stand under the logo's name for ever.
    if (!isPicture(file)) {
        QFile::remove(file);
        return;
    }
    m_logo->setHeadImage(file, false);
}
