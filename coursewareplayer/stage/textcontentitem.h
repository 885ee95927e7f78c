#pragma once

#include "contentitem.h"

#include <QColor>
#include <QRectF>
#include <QString>

namespace kivqplayer {

class GraphicsProxyWidget;
class TextEdit;

// A text element's content: its rich text in a read-only editor embedded in the scene, with
// the placeholders filled, written back into the runtime text element, kept in look and line
// spacing when a trigger or script assigns a new text, and framed by the text box's border.
// A plain text lets the reader select it; an interactive one passes the mouse to its element
// item. GUI thread only.
class TextContentItem : public ContentItem
{
public:
    static const QString kUserFlag;
    static const QString kAccuracyFlag;
    static const QString kEmpty;
    // The family every assigned text is shown in.
    static const QString kFontFamily;

    explicit TextContentItem(ElementItem *item);
    ~TextContentItem() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void updateFromElement() override;
    void onElementChanged(int code) override;
    void updateCursor() override;

    TextEdit *edit() const { return m_edit; }
    GraphicsProxyWidget *proxy() const { return m_proxy; }
    void resetHtml(const QString &html);
    // The editor's plain text and html become the element's current text and html.
    void updateCurrentContent();
    // Shown from the next resetHtml or updateFromElement on.
    void setUserName(const QString &name) { m_userName = name; }
    void updateEditStyleSheet(const QColor &color, int pixelSize);
    // Around a text assignment: fixed line heights become ratios to the tallest font of their
    // block and back. The way back touches only the blocks the first conversion made.
    void convertToProportionalLineHeight();
    void convertToFixedLineHeight();
    // The editor's character rectangle with its corner in scene coordinates.
    QRectF characterSceneRect(int position, QRectF *lineRect = nullptr) const;
    bool isInteractive() const;

private:
    QString prepareHtml(const QString &html) const;
    void assignText();
    void assignIntoPlaceholder();

    GraphicsProxyWidget *m_proxy;
    QString m_userName;
    TextEdit *m_edit;
};

} // namespace kivqplayer
