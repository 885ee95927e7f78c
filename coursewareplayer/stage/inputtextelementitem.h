#pragma once

#include "elementitem.h"

#include <QObject>
#include <QPixmap>

class QRegularExpressionValidator;

namespace kivqplayer {

class GraphicsProxyWidget;
class LineEdit;
class TextEdit;

// An input box: a real editor in the scene, single-line and limited to decimal numbers or
// multi-line for free text, inside a stretchable frame. What is typed is written back into the
// runtime element on Return (numbers) and when the editor loses the focus.
class InputTextElementItem : public QObject, public ElementItem
{
    Q_OBJECT
    Q_DISABLE_COPY(InputTextElementItem)

public:
    static constexpr const char *kType = "inputText";
    // The frame's corners are kept unscaled.
    static constexpr int kFrameBorder = 16;

    InputTextElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void onElementChanged(int code) override;
    void onUpdateFromElement() override;

    bool isDigitsOnly() const { return m_digitsOnly; }
    // Null in free-text mode.
    LineEdit *lineEdit() const { return m_lineEdit; }
    // Null in digits-only mode.
    TextEdit *freeTextEdit() const { return m_textEdit; }
    GraphicsProxyWidget *proxy() const { return m_proxy; }
    QWidget *editor() const;

    // The picture stretched to size in nine parts around unscaled corners.
    static QPixmap nineParts(const QPixmap &picture, const QSize &size);

private:
    // Focus in and out and clicks become events 19, 20 and 2; the text is written back
    // before 20.
    template<typename Editor> void connectEditor(Editor *editor);
    void writeBack();
    QString editorText() const;

    LineEdit *m_lineEdit = nullptr;
    TextEdit *m_textEdit = nullptr;
    bool m_digitsOnly;
    GraphicsProxyWidget *m_proxy;
    // The frame last painted, and for which focus.
    QPixmap m_frame;
    bool m_frameFocused = false;
};

} // namespace kivqplayer
