#include "im.h"

#include "desktopwindow.h"
#include "fentra.h"
#include "journal.h"
#include "urlentries.h"
#include "windowplace.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace {

IM *s_instance = nullptr;
const QSize kMainFormSize(960, 640);
const int kOffScreenMargin = 64;

IM::PageView &pageView()
{
    static IM::PageView s_view;
    return s_view;
}

void journal(const char *call, const QStringList &arguments = QStringList())
{
    outside::Journal::record(QStringLiteral("im"), QString::fromLatin1(call), arguments);
}

// While its page loads the form is shown, so that the page is laid out, yet out of sight: past
// the right edge of every screen, and fully transparent where the desktop composes its windows
// and may keep a window on the screen.
void keepOutOfSight(QWidget *form)
{
    form->setWindowOpacity(0.0);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form->move(screen->virtualGeometry().right() + kOffScreenMargin, form->y());
}

// What the screen shows at the place, laid over the form as it comes there: the form's page is
// drawn only once the form is on the screen, and the student sees the screen as it was until then.
// A screen that cannot be read gives none.
QLabel *coverOf(QWidget *form, const QRect &place)
{
    QScreen *screen = form->screen();
    const QPixmap look = screen
        ? screen->grabWindow(0, place.x(), place.y(), place.width(), place.height())
        : QPixmap();
    if (look.isNull())
        return nullptr;
    auto *cover = new QLabel(form);
    cover->setObjectName(QStringLiteral("mainFormCover"));
    cover->setPixmap(look);
    cover->setGeometry(0, 0, place.width(), place.height());
    cover->raise();
    cover->show();
    return cover;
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

void IM::setPageView(const PageView &view)
{
    pageView() = view;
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

void IM::prepareMainForm()
{
    if (m_mainForm)
        return;
    journal("IM::prepareMainForm");
    m_mainForm = new QWidget;
    m_mainForm->setObjectName(QStringLiteral("IMMainForm"));
    m_mainForm->setWindowTitle(QStringLiteral("VarnukClass"));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_mainForm->setGeometry(kivcommon::windowPlace(kMainFormSize, screen->availableGeometry()));
    else
        m_mainForm->resize(kMainFormSize);
    if (pageView().make) {
        auto *layout = new QVBoxLayout(m_mainForm);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pageView = pageView().make(m_mainForm, UrlEntries::centerHome());
        layout->addWidget(m_pageView);
    }
    // Its window too, which the first show would otherwise make.
    m_mainForm->winId();
    rehearseShow();
}

void IM::rehearseShow()
{
    QWindow *window = m_mainForm->windowHandle();
    if (!window)
        return;
    m_place = m_mainForm->geometry();
    // Unmanaged, so that no task bar or window list shows it meanwhile.
    window->setFlags(window->flags() | Qt::BypassWindowManagerHint);
    keepOutOfSight(m_mainForm);
    window->installEventFilter(this);
    m_rehearsing = true;
    m_mainForm->show();
}

bool IM::eventFilter(QObject *watched, QEvent *event)
{
    // The form is drawn as its window's expose is handled: the rehearsal ends right after, and
    // the form in place shows its page.
    if (event->type() == QEvent::Expose) {
        if (m_rehearsing)
            QMetaObject::invokeMethod(this, &IM::rehearsalDrawn, Qt::QueuedConnection);
        else if (m_comingInPlace && static_cast<QWindow *>(watched)->isExposed())
            QMetaObject::invokeMethod(this, &IM::cameInPlace, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void IM::rehearsalDrawn()
{
    if (!m_rehearsing || !m_mainForm)
        return;
    // Where it can come in place shown, the form stays shown out of sight: the login's page then
    // loads at once, and draws there, in a view that keeps its surfaces.
    if (m_pageView && canManageWhileShown()) {
        m_rehearsing = false;
        m_waitsShown = true;
        return;
    }
    endRehearsal();
}

void IM::endRehearsal()
{
    if (!m_rehearsing || !m_mainForm)
        return;
    m_rehearsing = false;
    QWindow *window = m_mainForm->windowHandle();
    window->removeEventFilter(this);
    m_mainForm->hide();
    window->setFlags(window->flags() & ~Qt::BypassWindowManagerHint);
    m_mainForm->setGeometry(m_place);
    m_mainForm->setWindowOpacity(1.0);
}

void IM::createAndShowMainForm()
{
    journal("IM::createAndShowMainForm");
    prepareMainForm();
    // A login within the rehearsal shows the form as a window of the desktop's.
    endRehearsal();
    // A form shown before keeps the page it shows.
    if (m_pageView && !m_pageAsked) {
        m_pageAsked = true;
        const QString url = UrlEntries::centerHome();
        journal("IM::showMainFormPage", { url });
        QPointer<IM> alive(this);
        if (m_waitsShown) {
            pageView().load(m_pageView, url, [alive] {
                if (alive)
                    alive->comeInPlaceOnceDrawn();
            });
            return;
        }
        const QRect place = m_mainForm->geometry();
        keepOutOfSight(m_mainForm);
        pageView().load(m_pageView, url, [alive, place] {
            if (alive)
                alive->reveal(place);
        });
    } else if (!m_pageView) {
        // Nothing to load: the form shows what it shows at once.
        QMetaObject::invokeMethod(this, &IM::pageShown, Qt::QueuedConnection);
    }
    m_mainForm->show();
}

void IM::reveal(const QRect &place)
{
    if (!m_mainForm)
        return;
    m_cover = coverOf(m_mainForm, place);
    m_mainForm->setGeometry(place);
    m_mainForm->setWindowOpacity(1.0);
    if (!pageView().whenDrawn || !m_pageView) {
        QMetaObject::invokeMethod(this, &IM::pageShown, Qt::QueuedConnection);
        return;
    }
    QPointer<IM> alive(this);
    pageView().whenDrawn(m_pageView, [alive] {
        if (alive)
            alive->pageShown();
    });
}

void IM::comeInPlaceOnceDrawn()
{
    if (!m_mainForm)
        return;
    QPointer<IM> alive(this);
    const auto comeInPlace = [alive] {
        if (!alive || !alive->m_mainForm)
            return;
        alive->m_waitsShown = false;
        alive->m_comingInPlace = true;
        alive->m_mainForm->setWindowOpacity(1.0);
        manageWhileShown(alive->m_mainForm, alive->m_place);
    };
    if (pageView().whenDrawn)
        pageView().whenDrawn(m_pageView, comeInPlace);
    else
        comeInPlace();
}

void IM::cameInPlace()
{
    if (!m_comingInPlace || !m_mainForm)
        return;
    m_comingInPlace = false;
    m_mainForm->windowHandle()->removeEventFilter(this);
    // Mapped beneath Qt, the form asks for the focus a show would have given it.
    m_mainForm->activateWindow();
    pageShown();
}

void IM::pageShown()
{
    delete m_cover;
    m_pageShown = true;
    emit mainFormPageShown();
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
