#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTextEdit>

namespace kivqplayer {

// The rich-text editor of the stage: read-only unless made editable, it reports its document
// size, clicks and focus, lets presses through to the item below while it takes no text
// interaction, and finds the rectangle of a character. GUI thread only.
class TextEdit : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TextEdit)

public:
    explicit TextEdit(QWidget *parent = nullptr);

    void setDocumentMargin(double margin);
    // 0 without a document.
    double documentIdealWidth() const;
    // The rounded layout width and the whole height with both margins; (0, 0) without a
    // document or layout.
    QSize documentSize() const;
    bool isRightToLeft() const;
    // Nothing while the vertical scroll bar is always off.
    void blockVScrollBarSignals(bool block);
    // Sets the html without a signal of the editor's or its vertical scroll bar's.
    void setHtml2(const QString &html);
    // (0, 0, 0, 0) for a position outside the document; lineRect, when given, receives the
    // line's rectangle and stays untouched on failure.
    QRectF characterRect(int position, QRectF *lineRect) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void documentSizeChanged(const QSizeF &size);
    void focusIn();
    void focusOut();
    void clicked();
    void mouseReleased();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace kivqplayer
