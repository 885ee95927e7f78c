#pragma once

#include "showtoast.h"

namespace kivqbase {

// A transient text over a window, on one line.
class ToastLabel : public kivcommon::ToastLabel<ToastLabel, false>
{
    Q_OBJECT
    Q_DISABLE_COPY(ToastLabel)

public:
    using kivcommon::ToastLabel<ToastLabel, false>::ToastLabel;
};

} // namespace kivqbase
