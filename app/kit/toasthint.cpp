/*
 * Shows toasts over a parent widget and tracks the live ones in a map from id to toast. showToast
 * picks an id, registers the toast, fills it in and shows it. It ends through its timer, its close
 * button or removeToast; each way emits onToastHiden and then closes the widget, which deletes it.
 * While it lives, the toast filters its parent's events so that it can place itself again when the
 * parent is resized.
 */
#include "toasthint.h"

#include "ui_toasthint.h"

#include <QResizeEvent>
#include <QTimerEvent>

std::map<int, ToastHint *> &ToastHint::toasts()
{
    static std::map<int, ToastHint *> s_toasts;
    return s_toasts;
}

int &ToastHint::nextId()
{
    static int s_nextId = 1;
    return s_nextId;
}

int ToastHint::showToast(QWidget *parent, const QString &text, bool autoDisappear, int msecs,
                         bool closable, ToastLayout layout, int offset)
{
    if (!parent)
        return -1;
    int &counter = nextId();
    const int id = counter;
    // The counter moves on before the toast is built: 999998 gives 999999 next, and 999999 gives
    // 1.
    counter = counter <= 999998 ? counter + 1 : 1;
    auto *toast = new ToastHint(parent);
    toasts().emplace(id, toast);
    toast->initToast(id, text, autoDisappear, msecs, closable, layout, offset);
    toast->show();
    return id;
}

void ToastHint::removeToast(int id)
{
    const auto found = toasts().find(id);
    if (found == toasts().end())
        return;
    ToastHint *toast = found->second;
    // The entry goes before the signal, so a slot that looks the id up already gets nullptr. In
    // goAway the entry stays until the destructor runs.
    toasts().erase(found);
    if (toast->parentWidget())
        toast->parentWidget()->removeEventFilter(toast);
    emit toast->onToastHiden(false);
    toast->close();
}

void ToastHint::setToastVisible(int id, bool visible)
{
    // Hiding leaves the timer running and the toast registered; an unknown id is ignored.
    if (ToastHint *toast = getToastHint(id))
        toast->setVisible(visible);
}

ToastHint *ToastHint::getToastHint(int id)
{
    const auto found = toasts().find(id);
    return found == toasts().end() ? nullptr : found->second;
}

ToastHint::ToastHint(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui_ToastHint>())
{
    m_ui->setupUi(this);
    // close() therefore destroys the toast, and pointers to it must not be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        parent->installEventFilter(this);
}

ToastHint::~ToastHint()
{
    // After the ids start again, emplace keeps an older toast that still holds the same id.
    // Comparing the pointer stops this toast from erasing the other's entry. removeToast has
    // already erased its own.
    const auto found = toasts().find(m_toastId);
    if (found != toasts().end() && found->second == this)
        toasts().erase(found);
}

void ToastHint::initToast(int id, const QString &text, bool autoDisappear, int msecs, bool closable,
                          ToastLayout layout, int offset)
{
    m_toastId = id;
    m_text = text;
    m_layout = layout;
    m_offset = offset;
    m_closable = closable;
    m_ui->text->setText(text);
    m_ui->close_area->setVisible(closable);
    if (autoDisappear)
        startHideTimer(msecs);
    if (closable)
        connect(m_ui->close, &QPushButton::clicked, this, &ToastHint::onBnCloseClicked);
    // Comes last because it measures with the text, layout, offset and closable flag stored above.
    updateLayout();
}

void ToastHint::startHideTimer(int msecs)
{
    // A running timer is not restarted, so stopHideTimer must come first to change the time. Zero
    // or a negative time becomes 1000 ms.
    if (m_hideTimerId == -1)
        m_hideTimerId = startTimer(msecs <= 0 ? 1000 : msecs, Qt::CoarseTimer);
}

void ToastHint::stopHideTimer()
{
    if (m_hideTimerId != -1)
        killTimer(m_hideTimerId);
    m_hideTimerId = -1;
}

void ToastHint::goAway(bool autoDisappear)
{
    // Object timers repeat, so without this the timeout could fire again before the deferred
    // deletion.
    stopHideTimer();
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    emit onToastHiden(autoDisappear);
    close();
}

void ToastHint::onHideTimerProc()
{
    goAway(true);
}

void ToastHint::onBnCloseClicked(bool)
{
    goAway(false);
}

void ToastHint::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_hideTimerId)
        onHideTimerProc();
    else
        QWidget::timerEvent(event);
}

void ToastHint::updateLayout()
{
    QWidget *parent = parentWidget();
    QLayout *clientLayout = m_ui->client->layout();
    QLayout *textLayout = m_ui->text_area->layout();
    if (!parent || !clientLayout || !textLayout)
        return;
    QMargins margins = clientLayout->contentsMargins();
    // Without a close button the right margin equals the left. With the form's values h is 26 + 26
    // = 52, or with the button 26 + 14 + 34 + 14 = 88.
    margins.setRight(m_closable ? 14 : margins.left());
    clientLayout->setContentsMargins(margins);
    int h = margins.left() + margins.right();
    if (m_closable)
        h += m_ui->close_area->width() + clientLayout->spacing();
    const QMargins textMargins = textLayout->contentsMargins();
    const int v = textMargins.top() + textMargins.bottom();
    // The text wraps at the parent's width less h and 60 pixels: a parent 800 wide and h 52 leave
    // 688 for text, so the wrapped toast is about 740 wide with 30 free on each side. The height
    // of 99999 sets no practical limit.
    const QRect bounds = QFontMetrics(m_ui->text->font())
                             .boundingRect(QRect(0, 0, parent->width() - h - 60, 99999),
                                           int(m_ui->text->alignment()) | Qt::TextWordWrap, m_text);
    const int w = h + bounds.width();
    const int t = v + bounds.height();
    setFixedWidth(w);
    setFixedHeight(t);
    const int x = (parent->width() - w) / 2;
    int y;
    switch (m_layout) {
    case ToastLayoutTop:
        y = m_offset;
        break;
    case ToastLayoutCenter:
        y = (parent->height() - t) / 2 + m_offset;
        break;
    case ToastLayoutBottom:
        // A negative offset lifts the toast off the bottom edge: 600 - 48 - 20 puts it at 532.
        y = parent->height() - t + m_offset;
        break;
    default:
        return;
    }
    setGeometry(x, y, w, t);
}

bool ToastHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        // The parent already has its new size when the event arrives, so equal sizes mean nothing
        // moved. Returning false below lets the parent handle the event too.
        if (resize->oldSize() != parentWidget()->size())
            updateLayout();
    }
    return false;
}
