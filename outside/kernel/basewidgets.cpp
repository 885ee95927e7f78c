/*
 * Gives the forms labels and buttons sized relative to the application font, style-sheet
 * backgrounds, a bar that drags its window, a list with an object behind each row, and popup menus
 * reached by number. The list keeps its rows and their objects in step by index. The menus are
 * found through a shared table that drops an entry when its menu is destroyed.
 */
#include "basewidgets.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace {

void applyExtraPoints(QWidget *widget, int extraPoints)
{
    QFont font = widget->font();
    // Counts from the application font, not the widget's own, so repeated calls do not add up:
    // with a 9 point application font and 2 extra points the result is 11 each time.
    font.setPointSizeF(QApplication::font().pointSizeF() + extraPoints);
    widget->setFont(font);
}

QHash<int, QPointer<ArrowMenu>> &menus()
{
    static QHash<int, QPointer<ArrowMenu>> s_menus;
    return s_menus;
}

} // namespace

PlatformLabelBase::PlatformLabelBase(QWidget *parent, int extraPoints)
    : QLabel(parent)
    , m_extraPoints(extraPoints)
{
    applyFont();
}

void PlatformLabelBase::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A style change can replace the font, so it is set again after the base class has handled the
    // event. setFont() raises FontChange, not StyleChange, so this does not call itself.
    if (event->type() == QEvent::StyleChange)
        applyFont();
}

void PlatformLabelBase::applyFont()
{
    applyExtraPoints(this, m_extraPoints);
}

PlatformLabelNormal::PlatformLabelNormal(QWidget *parent)
    : PlatformLabelBase(parent, 0)
{
}

PlatformLabelBig::PlatformLabelBig(QWidget *parent)
    : PlatformLabelBase(parent, 2)
{
}

PlatformPushButtonBig::PlatformPushButtonBig(QWidget *parent)
    : QPushButton(parent)
{
    applyExtraPoints(this, 2);
}

void PlatformPushButtonBig::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        applyExtraPoints(this, 2);
}

DpiBorderImageWidget::DpiBorderImageWidget(QWidget *parent)
    : QWidget(parent)
{
    // A plain QWidget subclass needs this attribute to have its style sheet's background painted.
    setAttribute(Qt::WA_StyledBackground, true);
}

CommonDragMoveBar::CommonDragMoveBar(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
}

void CommonDragMoveBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    QWindow *handle = window()->windowHandle();
    // The window system moves the window where it can; elsewhere the bar follows the mouse.
    if (!handle || !handle->startSystemMove())
        m_grab = event->globalPos() - window()->frameGeometry().topLeft();
    event->accept();
}

void CommonDragMoveBar::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) && !m_grab.isNull())
        window()->move(event->globalPos() - m_grab);
    event->accept();
}

CommonTreeView::CommonTreeView(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *row) {
        if (CommonTreeViewItem *item = treeItem(QListWidget::row(row)))
            emit onTreeViewItemDBClicked(item);
    });
}

CommonTreeView::~CommonTreeView()
{
    // The rows go first, while the objects behind them still live, so treeItem() stays valid for
    // whatever reacts to the emptying. QListWidget knows nothing of m_items, so these are deleted
    // here.
    clear();
    qDeleteAll(m_items);
}

// Takes over the item; a null one is ignored. The parent argument is unused, and a position other
// than AtTop appends.
void CommonTreeView::insertItem(CommonTreeViewItem *item, int, int position, bool select)
{
    if (!item)
        return;
    const int row = position == AtTop ? 0 : count();
    auto *listItem = new QListWidgetItem;
    listItem->setSizeHint(QSize(0, item->itemHeight()));
    QListWidget::insertItem(row, listItem);
    // The same row is used in both lists, since treeItem() takes row n of the view to be entry n
    // of m_items.
    m_items.insert(row, item);
    // The row must already be in the list before a widget can be set on it.
    setItemWidget(listItem, item->createItemWidget(this));
    if (select)
        setCurrentRow(row);
}

CommonTreeViewItem *CommonTreeView::treeItem(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row) : nullptr;
}

void CommonTreeView::setSelectedColor(const QString &style)
{
    m_selected = style;
    updateStyle();
}

void CommonTreeView::setHoverColor(const QString &style)
{
    m_hover = style;
    updateStyle();
}

void CommonTreeView::updateStyle()
{
    // Both rules are written anew each time, because setStyleSheet() replaces the whole sheet and
    // setting one colour would otherwise lose the other.
    setStyleSheet(QStringLiteral("QListWidget::item:selected{%1} QListWidget::item:hover{%2}")
                      .arg(m_selected, m_hover));
}

ArrowMenu::ArrowMenu(int id, int kind, QWidget *owner)
    : QMenu(owner)
    , m_id(id)
    , m_kind(kind)
    , m_owner(owner)
{
}

// Ids count up from 1. The owner becomes the menu's parent and deletes it; without an owner or
// deleteWhenHidden, the caller has to.
int ArrowMenu::createArrowMenu(int kind, QWidget *owner, bool deleteWhenHidden)
{
    static int s_nextId = 1;
    const int id = s_nextId++;
    auto *menu = new ArrowMenu(id, kind, owner);
    // Deletion is deferred because a click hides the menu before its action triggers, and
    // onMenuItemClicked must still be sent.
    if (deleteWhenHidden)
        connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menus().insert(id, menu);
    connect(menu, &QObject::destroyed, [id] { menus().remove(id); });
    return id;
}

ArrowMenu *ArrowMenu::getArrowMenu(int id)
{
    return menus().value(id);
}

void ArrowMenu::appendTextMenuItem(int index, const QString &text)
{
    QAction *action = addAction(text);
    action->setData(index);
    connect(action, &QAction::triggered, this,
            [this, index] { emit onMenuItemClicked(m_id, index); });
}

void ArrowMenu::enableMenuItem(int index, bool enabled)
{
    // Items that share an index change together; an unknown index changes nothing.
    for (QAction *action : actions()) {
        if (action->data().toInt() == index)
            action->setEnabled(enabled);
    }
}

void ArrowMenu::trackArrowMenu(const QPoint &point, QWidget *)
{
    // popup() returns at once, so the choice arrives later through onMenuItemClicked. Without an
    // owner the point is taken as a screen position.
    popup(m_owner ? m_owner->mapToGlobal(point) : point);
}
