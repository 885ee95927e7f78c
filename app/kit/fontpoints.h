#pragma once

#include <QApplication>
#include <QWidget>

// The kit's font rule: the application font's size plus Points, set at construction and
// again after every style-sheet change made through the styled type; the widget's own family
// and weight stay. Base::setFont is used, so a base that hides it (the elided label) gets its
// own.
template<typename Base, int Points> class FontPoints : public Base
{
public:
    explicit FontPoints(QWidget *parent = nullptr)
        : Base(parent)
    {
        applyFontPoints();
    }

    void setStyleSheet(const QString &styleSheet)
    {
        QWidget::setStyleSheet(styleSheet);
        applyFontPoints();
    }

protected:
    void applyFontPoints()
    {
        QFont font = this->font();
        font.setPointSizeF(QApplication::font().pointSizeF() + Points);
        Base::setFont(font);
    }
};
