#pragma once

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

// The kernel's base widgets that the forms build on.

// A label whose font is the application font plus a fixed number of points, kept after every
// style-sheet change.
class PlatformLabelBase : public QLabel
{
    Q_OBJECT

public:
    explicit PlatformLabelBase(QWidget *parent = nullptr, int extraPoints = 0);

protected:
    void changeEvent(QEvent *event) override;
    void applyFont();

private:
    int m_extraPoints;
};

class PlatformLabelNormal : public PlatformLabelBase
{
    Q_OBJECT

public:
    explicit PlatformLabelNormal(QWidget *parent = nullptr);
};

class PlatformLabelBig : public PlatformLabelBase
{
    Q_OBJECT

public:
    explicit PlatformLabelBig(QWidget *parent = nullptr);
};

class PlatformPushButtonBig : public QPushButton
{
    Q_OBJECT

public:
    explicit PlatformPushButtonBig(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
};

// A widget that paints its style sheet's background and border image.
class DpiBorderImageWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DpiBorderImageWidget(QWidget *parent = nullptr);
};

// Dragging it moves its window.
class CommonDragMoveBar : public QWidget
{
    Q_OBJECT

public:
    explicit CommonDragMoveBar(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_grab;
};

// One row of a CommonTreeView; the view owns it from insertion on.
class CommonTreeViewItem
{
public:
    virtual ~CommonTreeViewItem() = default;
    // The widget drawn for the row; the view owns it.
    virtual QWidget *createItemWidget(QWidget *parent) = 0;
    virtual int itemHeight() const { return 60; }
};

class CommonTreeView : public QListWidget
{
    Q_OBJECT

public:
    // Positions of insertItem.
    enum { RootParent = -1, AtTop = -2, AtEnd = -3 };

    explicit CommonTreeView(QWidget *parent = nullptr);
    ~CommonTreeView() override;

    void insertItem(CommonTreeViewItem *item, int parent, int position, bool select);
    void setSelectedColor(const QString &style);
    void setHoverColor(const QString &style);
    CommonTreeViewItem *treeItem(int row) const;

signals:
    void onTreeViewItemDBClicked(CommonTreeViewItem *item);

private:
    void updateStyle();

    QList<CommonTreeViewItem *> m_items;
    QString m_selected;
    QString m_hover;
};

// A menu made by id; onMenuItemClicked carries the menu id and the item index.
class ArrowMenu : public QMenu
{
    Q_OBJECT

public:
    static int createArrowMenu(int kind, QWidget *owner, bool deleteWhenHidden);
    static ArrowMenu *getArrowMenu(int id);

    void appendTextMenuItem(int index, const QString &text);
    void enableMenuItem(int index, bool enabled);
    // point is in the owner window's coordinates.
    void trackArrowMenu(const QPoint &point, QWidget *anchor);

signals:
    void onMenuItemClicked(int menuId, int index);

private:
    ArrowMenu(int id, int kind, QWidget *owner);

    int m_id;
    int m_kind;
    QWidget *m_owner;
};
