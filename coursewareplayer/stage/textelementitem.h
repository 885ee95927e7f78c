#pragma once

#include "elementitem.h"

#include <QObject>
#include <QPair>

namespace kivqplayer {

class TextContentItem;

// A text element: its rich text is a text content item. A selection made with the mouse is
// announced once, at the release, with the rectangles of its ends in scene coordinates.
class TextElementItem : public QObject, public ElementItem
{
    Q_OBJECT
    Q_DISABLE_COPY(TextElementItem)

public:
    static constexpr const char *kType = "text";

    TextElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);

    QRectF boundingRect() const override;
    ContentItem *originalContentItem() const override;
    ContentItem *createOriginalContentItem() override;
    void destoryOriginalContentItem() override;
    void connectToLayerItem(LayerItem &layerItem) override;

    // The content's editor; null without content (while a state shows). The text effects work
    // on it: ask again after every state switch rather than keep it.
    QTextEdit *edit() const;
    QTextEdit *textEdit() const override { return edit(); }
    TextContentItem *textContentItem() const { return m_contentItem; }
    void setUserName(const QString &name);
    QString userName() const { return m_userName; }
    void resetHtml(const QString &html) override;
    void updateCurrentContent() override;

    void onSelectionChanged();
    void onSelectCompleted();

signals:
    // Null rectangles for an empty selection.
    void selectionChanged(QString text, QRectF start, QRectF end, QRectF line_rect);

private:
    QString m_userName;
    TextContentItem *m_contentItem = nullptr;
    bool m_selectionPending = false;
    // The editor announces a selection also when a press leaves it as it was.
    QPair<int, int> m_lastSelection { 0, 0 };
};

} // namespace kivqplayer
