#pragma once

#include <QPushButton>

namespace qcorvane {

// A tab of the download page: a flat, checkable button whose width hint holds its text in
// bold, as a style may draw the checked tab, so that checking it never cuts the text.
class TabButton : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY(TabButton)

public:
    TabButton(const QString &text, QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // What the text needs beyond its width in the button's font.
    int boldExtra() const;
};

} // namespace qcorvane
