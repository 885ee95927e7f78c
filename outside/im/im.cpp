#include "im.h"

#include "fentra.h"
#include "journal.h"
#include "urlentries.h"
#include "windowplace.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace {

IM *s_instance = nullptr;
const QSize kMainFormSize(960, 640);

IM::PageViewFactory &pageViewFactory()
{
    static IM::PageViewFactory s_factory;
    return s_factory;
}

void journal(const char *call, const QStringList &arguments = QStringList())
{
    outside::Journal::record(QStringLiteral("im"), QString::fromLatin1(call), arguments);
}

} // namespace

IM::IM(QObject *parent)
    : QObject(parent)
{
    journal("IM::IM");
    s_instance = this;
}

IM::~IM()
{
    journal("IM::~IM");
    if (s_instance == this)
        s_instance = nullptr;
    // A lesson window left open would keep the event loop alive after the front end.
    Fentra::getInstance()->shutdownLessonHost();
    destroySysTray();
    delete m_mainForm;
}

IM *IM::getInstance()
{
    return s_instance;
}

void IM::setPageViewFactory(const PageViewFactory &factory)
{
    pageViewFactory() = factory;
}

void IM::createSysTray()
{
    journal("IM::createSysTray");
    if (!m_tray && QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(this);
        m_tray->show();
    }
}

void IM::destroySysTray()
{
    journal("IM::destroySysTray");
    delete m_tray;
    m_tray = nullptr;
}

void IM::createAndShowMainForm()
{
    journal("IM::createAndShowMainForm");
    if (!m_mainForm) {
        m_mainForm = new QWidget;
        m_mainForm->setObjectName(QStringLiteral("IMMainForm"));
        m_mainForm->setWindowTitle(QStringLiteral("VarnukClass"));
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            m_mainForm->setGeometry(
                kivcommon::windowPlace(kMainFormSize, screen->availableGeometry()));
        else
            m_mainForm->resize(kMainFormSize);
        if (pageViewFactory()) {
            const QString url = UrlEntries::centerHome();
            journal("IM::showMainFormPage", { url });
            auto *layout = new QVBoxLayout(m_mainForm);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(pageViewFactory()(m_mainForm, url));
        }
    }
    m_mainForm->show();
}

void IM::notifyLoginSuccess()
{
    journal("IM::notifyLoginSuccess");
}

QWidget *IM::getMainForm() const
{
    return m_mainForm;
}

void IM::showMainForm(bool activate)
{
    journal("IM::showMainForm", { QString::number(activate) });
    if (!m_mainForm)
        return;
    m_mainForm->showNormal();
    if (activate) {
        m_mainForm->raise();
        m_mainForm->activateWindow();
    }
}

void IM::switchToTab(int tab, bool flag)
{
    journal("IM::switchToTab", { QString::number(tab), QString::number(flag) });
}

void IM::switchToTab2(int tab)
{
    journal("IM::switchToTab2", { QString::number(tab) });
}

void IM::jumpToCoverPage(const QString &url)
{
    journal("IM::jumpToCoverPage", { url });
}

void IM::searchByNetwork(const QString &text, const QString &a, const QString &b, const QString &c)
{
    journal("IM::searchByNetwork", { text, a, b, c });
}

void IM::reloadCoverPage(int page)
{
    journal("IM::reloadCoverPage", { QString::number(page) });
}

void IM::showChatForm(quint32 chatType, quint64 id)
{
    journal("IM::showChatForm", { QString::number(chatType), QString::number(id) });
}

void IM::closeChatForm(quint32 chatType, quint64 id)
{
    journal("IM::closeChatForm", { QString::number(chatType), QString::number(id) });
}

void IM::openJumpUrl(const QString &url, bool flag, int tab, bool outside)
{
    journal("IM::openJumpUrl",
            { url, QString::number(flag), QString::number(tab), QString::number(outside) });
    if (tab == ClassTab && QUrl(url).host() == QLatin1String("activate")) {
        const QJsonObject text { { "url", url } };
        Fentra::getInstance()->kivPlayer(
            QString::fromUtf8(QJsonDocument(text).toJson(QJsonDocument::Compact)));
    }
}

void IM::openCustomService(const QString &text)
{
    journal("IM::openCustomService", { text });
}

void IM::showMainChangeToConversation()
{
    journal("IM::showMainChangeToConversation");
}
