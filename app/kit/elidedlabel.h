#pragma once

#include <QLabel>

// A label that draws its text cut with an ellipsis when it does not fit: on one line, or on
// as many wrapped lines as its height allows. The cut text is kept until the text, the font
// or the size it was made for changes.
class ElidedLabel : public QLabel
{
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The same text again changes nothing, whatever elide says.
    void setText(const QString &text, bool elide = true);
    void setFont(const QFont &font);
    // What is drawn instead of the text; empty when the text is drawn as it is.
    QString elidedText() const { return m_elidedText; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void checkElidedText();

    QString m_elidedText;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    bool m_elide = true;
};
