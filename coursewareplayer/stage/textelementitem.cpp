/*
 * Owns the text content of an element and reports the reader's selections to the layer item. A
 * report takes two steps: a selection change only marks it as pending, and the mouse release sends
 * it, so dragging yields one report instead of many. Loading or rewriting the text drops a pending
 * report.
 */
#include "textelementitem.h"
#include "layeritem.h"
#include "stagehost.h"
#include "textcontentitem.h"
#include "textedit.h"

#include "runtime/element.h"

#include <QTextCursor>

namespace kivqplayer {

TextElementItem::TextElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent)
    : ElementItem(layerItem, element, parent)
{
}

QRectF TextElementItem::boundingRect() const
{
    // Two units are added on each side: a base of 100 by 50 becomes 104 by 54.
    return ElementItem::boundingRect().adjusted(-2, -2, 2, 2);
}

ContentItem *TextElementItem::originalContentItem() const
{
    return m_contentItem;
}

// Repeated calls return the same content item. The user name is handed over before any html is
// loaded, so the first load can fill it in.
ContentItem *TextElementItem::createOriginalContentItem()
{
    if (m_contentItem)
        return m_contentItem;
    m_contentItem = new TextContentItem(this);
    m_contentItem->setUserName(m_userName);
    m_selectionPending = false;
    m_lastSelection = { 0, 0 };
    // Texts inside a state do not report selections.
    if (!element()->inState()) {
        TextEdit *editor = m_contentItem->edit();
        connect(editor, &QTextEdit::selectionChanged, this, &TextElementItem::onSelectionChanged);
        connect(editor, &TextEdit::mouseReleased, this, &TextElementItem::onSelectCompleted);
    }
    return m_contentItem;
}

void TextElementItem::destoryOriginalContentItem()
{
    if (m_contentItem)
        discardContentItem(m_contentItem);
    m_contentItem = nullptr;
    m_selectionPending = false;
}

void TextElementItem::connectToLayerItem(LayerItem &layerItem)
{
    if (StageHost *host = layerItem.host())
        setUserName(host->userName());
    // With the layer item as context, the connection ends when either object is destroyed, so the
    // captured pointers are not used afterwards.
    connect(this, &TextElementItem::selectionChanged, &layerItem,
            [this, &layerItem](const QString &text, const QRectF &start, const QRectF &end,
                               const QRectF &line) {
                layerItem.onTextSelectionChanged(element(), text, start, end, line);
            });
}

QTextEdit *TextElementItem::edit() const
{
    return m_contentItem ? m_contentItem->edit() : nullptr;
}

void TextElementItem::setUserName(const QString &name)
{
    // Kept here as well, for a content item created later.
    m_userName = name;
    if (m_contentItem)
        m_contentItem->setUserName(name);
}

void TextElementItem::resetHtml(const QString &html)
{
    if (m_contentItem)
        m_contentItem->resetHtml(html);
    m_selectionPending = false;
}

void TextElementItem::updateCurrentContent()
{
    if (m_contentItem)
        m_contentItem->updateCurrentContent();
    m_selectionPending = false;
}

void TextElementItem::onSelectionChanged()
{
    const QTextCursor cursor = m_contentItem->edit()->textCursor();
    const QPair<int, int> selection(cursor.selectionStart(), cursor.selectionEnd());
    const bool empty = selection.first == selection.second;
    const bool wasEmpty = m_lastSelection.first == m_lastSelection.second;
    // A caret that moves from 5 to 9 without selecting is ignored. Going from 2 to 6 selected to
    // nothing selected counts, so that clearing a selection is reported too.
    if (selection == m_lastSelection || (empty && wasEmpty))
        return;
    m_lastSelection = selection;
    m_selectionPending = true;
}

void TextElementItem::onSelectCompleted()
{
    if (!m_selectionPending || !m_contentItem)
        return;
    m_selectionPending = false;
    const QTextCursor cursor = m_contentItem->edit()->textCursor();
    const QString text = cursor.selectedText();
    QRectF start, end, line;
    // An empty text goes out with null rectangles, which tells the receiver that the selection is
    // gone. The line rectangle belongs to the line where the selection starts.
    if (!text.isEmpty()) {
        start = m_contentItem->characterSceneRect(cursor.selectionStart(), &line);
        end = m_contentItem->characterSceneRect(cursor.selectionEnd());
    }
    emit selectionChanged(text, start, end, line);
}

} // namespace kivqplayer
