#pragma once

#include <QFrame>
#include <QIcon>

namespace qcorvane {

// The base of the lesson view's right-bar panels: each gives its tab's icons.
class ModuleWidget : public QFrame
{
    Q_OBJECT

public:
    using QFrame::QFrame;

    // While the panel's tab is not the current one.
    virtual QIcon icon() const = 0;
    // While it is.
    virtual QIcon selectedIcon() const = 0;
};

} // namespace qcorvane
