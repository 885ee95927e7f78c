/*
 * Puts a content widget into a panel with an optional top bar and brings that panel on screen.
 * showModal and showNonModal go through displayWnd and showModalPC, which builds a hosting window
 * once and moves the dialog into it; showModalMobile hands the dialog to an AnimationDialogPopup
 * instead. m_window is set only by the first way, and displaying and closing branch on it.
 * closeCommonDialog ends either way and sets m_closing, which keeps the destructor from announcing
 * the close.
 */
#include "formcommondialog.h"

#include "animationdialogpopup.h"
#include "animationdialogpopuplayer.h"
#include "commondialogwindow.h"
#include "fullscreenwidgetevent.h"
#include "ui_formcommondialog.h"

#include <QCoreApplication>
#include <QWindow>

namespace {

constexpr int kTopHeight = 60;
// What each shown title button takes from the title label's width.
constexpr int kTitleButtonShare = 94;

} // namespace

FormCommonDialog::FormCommonDialog(QWidget *owner, bool deleteOnClose)
    : QWidget(nullptr)
    , m_ui(std::make_unique<Ui_FormCommonDialog>())
    , m_owner(owner)
    , m_deleteOnClose(deleteOnClose)
{
    m_ui->setupUi(this);
    m_ui->logo->hide();
    m_ui->space_logo_title->hide();
    m_ui->back->hide();
    m_ui->close->hide();
    m_ui->title->setText(tr("VarnukClass"));
}

FormCommonDialog::~FormCommonDialog()
{
    if (m_container && m_container->getWnd())
        qFatal("You must call window close or delete to replace self delete calling");
    m_container.reset();
    // Its own destruction, as the destroyed signal would tell it, without calling into a
    // half-destroyed object.
    destroyedNotify(this);
}

QLabel *FormCommonDialog::titleLabel() const
{
    return m_ui->title;
}

void FormCommonDialog::setDialogTitle(const QString &title)
{
    m_ui->title->setText(title);
}

void FormCommonDialog::setDialogStyleSheet(const QString &styleSheet)
{
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

// Call it once per dialog: it creates the one layout that the client area can have. The widget
// kept here also receives the prepare event that event() passes on.
void FormCommonDialog::setContentWidget(QWidget *content)
{
    auto *layout = new QVBoxLayout(m_ui->client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    m_content = content;
}

// Content of 300 by 200 makes a dialog of 300 by 260 with the top bar and 300 by 200 without.
QSize FormCommonDialog::withTop(const QSize &size) const
{
    return QSize(size.width(), size.height() + (m_topVisible ? kTopHeight : 0));
}

void FormCommonDialog::setContentWidgetFixedSize(const QSize &size)
{
    const QSize whole = withTop(size);
    setFixedSize(whole);
    if (m_container)
        m_container->setWndSize(whole.width(), whole.height());
}

void FormCommonDialog::setContentWidgetDefaultSize(const QSize &size)
{
    const QSize whole = withTop(size);
    resize(whole);
    if (m_container)
        m_container->setWndSize(whole.width(), whole.height());
}

// Has no effect before the hosting window exists; the size is taken as it is, without the top
// bar's height.
void FormCommonDialog::setDialogMinisize(const QSize &size)
{
    if (m_container && m_container->getWnd())
        m_container->getWnd()->setMinimumSize(size);
}

// Does not resize the dialog, so call it before the content size setters, which read m_topVisible.
void FormCommonDialog::setTop(bool visible)
{
    m_topVisible = visible;
    m_ui->top->setVisible(visible);
}

void FormCommonDialog::updateTitleStyle(unsigned style, bool autoResizable, bool resizable)
{
    if (m_container)
        m_container->updateTitleStyle(style, autoResizable, resizable);
}

void FormCommonDialog::showModalPC(unsigned style, bool frameless)
{
    // Modality and frame are settled on the first call; later calls only set size, position and
    // title width again.
    if (!m_container) {
        m_container
            = std::make_unique<CommonWnd<CommonDialogWindow>>(CustomWindowTypeForm, frameless);
        CustomWindowForMac *window = m_container->getWnd();
        CommonDialogWindow *form = m_container->getClient();
        if (!window || !form)
            return;
        m_container->updateTitleStyle(style, true, false);
        if (CustomTitleBarMac *titleBar = window->getTitleBar()) {
            titleBar->setTitlebarBeginPos(15);
            titleBar->setTitleBarHeight(40);
            titleBar->applyTitleSetting();
        }
        QWidget *top = window->window();
        if (!m_nonModal) {
            // Set while the window is still hidden, since a modality change has no effect on a
            // visible one.
            top->setWindowModality(Qt::WindowModal);
            // Window-modal means modal to the owner's window.
            if (m_owner && m_owner->window()->windowHandle() && top->windowHandle())
                top->windowHandle()->setTransientParent(m_owner->window()->windowHandle());
        }
        if (!(style & CustomTitleBarMac::StyleZoom))
            top->setWindowFlag(Qt::WindowFullscreenButtonHint, false);
        auto *layout = new QHBoxLayout(form);
        layout->setContentsMargins(0, 0, 0, 0);
        setParent(form);
        layout->addWidget(this);
    }
    m_container->setWndSize(width(), height());
    if (m_owner && m_container->getWnd()) {
        // Centred over the owner: left 100, width 800 and a dialog 400 wide give 100 + 200 = 300.
        // A dialog wider than its owner gets a negative offset and sticks out on both sides.
        const QRect owner = m_owner->window()->geometry();
        m_container->getWnd()->setGeometry(owner.left() + (owner.width() - width()) / 2,
                                           owner.top() + (owner.height() - height()) / 2, width(),
                                           height());
    }
    m_window = m_container->getWnd();
    // With a width of 600, close and zoom leave 600 - 2 * 94 = 412 for the title.
    int titleWidth = width();
    for (unsigned bit : { CustomTitleBarMac::StyleClose, CustomTitleBarMac::StyleZoom,
                          CustomTitleBarMac::StyleMiniaturize }) {
        if (style & bit)
            titleWidth -= kTitleButtonShare;
    }
    m_ui->title->setMaximumWidth(titleWidth);
}

void FormCommonDialog::displayWnd(unsigned style, bool frameless)
{
    showModalPC(style, frameless);
    if (m_window) {
        m_window->showNormal();
        m_window->setAttribute(Qt::WA_DeleteOnClose, m_deleteOnClose);
        m_window->show();
        return;
    }
    // Without a window the dialog itself is shown, unless a pop-up already presents it.
    setAttribute(Qt::WA_DeleteOnClose, m_deleteOnClose);
    if (!m_popup)
        show();
}

void FormCommonDialog::showModal()
{
    // The flag stays set, so a second call does nothing; event() also reads it to raise the owner.
    if (m_shownModal)
        return;
    m_shownModal = true;
    displayWnd(CustomTitleBarMac::StyleClose, false);
    window()->setObjectName(QStringLiteral("ModalFormCommonDialog"));
}

void FormCommonDialog::showNonModal(unsigned style, bool frameless)
{
    // Must come before displayWnd: showModalPC reads it while building the window.
    m_nonModal = true;
    displayWnd(style, frameless);
    window()->setObjectName(QStringLiteral("NoModalFormCommonDialog"));
    window()->setWindowTitle(m_ui->title->text());
    if (m_owner) {
        // The window goes with its owner, even when the dialog was created without deleteOnClose.
        connect(m_owner, &QObject::destroyed, this, [this] {
            window()->setAttribute(Qt::WA_DeleteOnClose);
            window()->close();
        });
    }
}

void FormCommonDialog::showModalMobile()
{
    // A page slides in from the right and has a back button; a framed dialog rises from the bottom
    // and has a close button.
    const bool page = !m_owner || m_fullPage;
    m_ui->back->setVisible(page);
    m_ui->close->setVisible(!page);
    connect(m_ui->back, &QPushButton::pressed, this, &FormCommonDialog::closeCommonDialog,
            Qt::UniqueConnection);
    connect(m_ui->close, &QPushButton::pressed, this, &FormCommonDialog::closeCommonDialog,
            Qt::UniqueConnection);
    updateBackgroundStyleSheet();
    m_popup = new AnimationDialogPopup(this);
    m_popup->startPopup(m_owner, this,
                        page ? DialogPopupSlideFromRight : DialogPopupRiseFromBottom);
}

void FormCommonDialog::updateBackgroundStyleSheet()
{
    // The exact opposite of page in showModalMobile; the two conditions have to change together,
    // or buttons and frame no longer match.
    const bool framed = m_owner && !m_fullPage;
    m_ui->verticalLayout->setContentsMargins(framed ? 15 : 0, framed ? 15 : 0, framed ? 15 : 0,
                                             framed ? 15 : 0);
    m_ui->background->setStyleSheet(
        framed
            ? QStringLiteral("QWidget#background {"
                             "border-top: 20; border-right: 20; border-bottom: 20; "
                             "border-left: 20; border-image: "
                             "url(:/res/wnd_shadow_win/shadow_normal.png) 20 20 20 20 stretch;"
                             "}")
            : QStringLiteral("QWidget#background { background-color: rgb(255, 255, 255, 100%); }"));
}

void FormCommonDialog::centerOnModelWindow()
{
    if (!m_container || !m_owner)
        return;
    QWidget *top = window();
    QRect placed = top->geometry();
    placed.moveCenter(m_owner->window()->geometry().center());
    top->move(placed.topLeft());
}

void FormCommonDialog::setWinFullscreen(bool fullScreen)
{
    // Null widget and home ask for the window itself. The event may live on the stack because
    // sendEvent() returns only after it is handled.
    if (QWidget *top = window(); top && top != this) {
        FullScreenWidgetEvent request(!fullScreen, nullptr, nullptr);
        QCoreApplication::sendEvent(top, &request);
    }
}

void FormCommonDialog::closeCommonDialog()
{
    m_closing = true;
    delete m_popup;
    m_popup = nullptr;
    if (m_window) {
        QWidget *window = m_window;
        // Cleared first, so that a call coming back here during close() does not close the window
        // again.
        m_window = nullptr;
        window->close();
    }
    // The dialog still exists after the window's close(), because WA_DeleteOnClose deletes later,
    // from the event loop. Without a window this is what closes the dialog.
    close();
}

void FormCommonDialog::destroyedNotify(QObject *)
{
    if (!m_closing)
        emit notifDialogClose();
}

void FormCommonDialog::dialogSetWindow(QString windowTitle, int windowWidth, int windowHeight)
{
    if (!windowTitle.isEmpty())
        m_ui->title->setText(windowTitle);
    // Both must be positive: 400 by 0 keeps the current size.
    if (windowWidth > 0 && windowHeight > 0)
        setContentWidgetFixedSize(QSize(windowWidth, windowHeight));
}

bool FormCommonDialog::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_shownModal && m_owner)
        m_owner->raise();
    else if (event->type() == DialogPrepareContentEvent::kType && m_content)
        QCoreApplication::sendEvent(m_content, event);
    return QWidget::event(event);
}
