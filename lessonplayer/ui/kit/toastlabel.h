#pragma once

#include "showtoast.h"

namespace qcorvane {

// A transient text over a window; unlike the player library's toast, it wraps its text.
class ToastLabel : public kivcommon::ToastLabel<ToastLabel, true>
{
    Q_OBJECT
    Q_DISABLE_COPY(ToastLabel)

public:
    using kivcommon::ToastLabel<ToastLabel, true>::ToastLabel;
};

} // namespace qcorvane
