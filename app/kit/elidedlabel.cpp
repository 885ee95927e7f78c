/*
 * Leaves the full text in QLabel and draws a shortened copy in its place where one is needed. The
 * copy is built during painting, when the size is known. setText and setFont only drop it and zero
 * the remembered size, which makes the next paint build it again.
 */
#include "elidedlabel.h"

#include <QPainter>
#include <QTextLayout>

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::setText(const QString &text, bool elide)
{
    if (text == QLabel::text())
        return;
    m_elidedText.clear();
    m_lastWidth = 0;
    m_lastHeight = 0;
    m_elide = elide;
    QLabel::setText(text);
}

void ElidedLabel::setFont(const QFont &font)
{
    m_elidedText.clear();
    m_lastWidth = 0;
    m_lastHeight = 0;
    QWidget::setFont(font);
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    const int w = width();
    const int h = height();
    // Height counts only with word wrap, where it limits the number of lines.
    if (wordWrap() ? (w != m_lastWidth || h != m_lastHeight) : w != m_lastWidth) {
        m_lastWidth = w;
        m_lastHeight = h;
        checkElidedText();
    }
    if (m_elidedText.isEmpty())
        return QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setFont(font());
    QTextOption option(alignment());
    option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    painter.drawText(QRectF(0, 0, w, h), m_elidedText, option);
}

void ElidedLabel::checkElidedText()
{
    m_elidedText.clear();
    const QString full = text();
    if (!m_elide || full.isEmpty())
        return;
    // This painter must be gone before paintEvent opens its own, since a widget takes one painter
    // at a time.
    QPainter painter(this);
    const QFontMetrics metrics = painter.fontMetrics();
    if (!wordWrap()) {
        m_elidedText = metrics.elidedText(full, Qt::ElideRight, m_lastWidth);
    } else {
        const int spacing = metrics.lineSpacing();
        QTextLayout layout(full, painter.font());
        layout.beginLayout();
        // Height needed for the current line and one more. With a spacing of 20 and a height of
        // 50, line one passes (50 >= 40) and is kept whole; line two fails (50 < 60) and takes all
        // the remaining text, elided.
        int bottom = 2 * spacing;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(m_lastWidth);
            if (m_lastHeight >= bottom) {
                m_elidedText += full.mid(line.textStart(), line.textLength());
                bottom += spacing;
                continue;
            }
            m_elidedText
                += metrics.elidedText(full.mid(line.textStart()), Qt::ElideRight, m_lastWidth);
            break;
        }
        layout.endLayout();
    }
    // An empty result hands the drawing back to QLabel.
    if (m_elidedText == full)
        m_elidedText.clear();
}
