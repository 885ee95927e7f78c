#pragma once

#include <QPointer>

namespace qcorvane {

class CorvaneView;
class LessonDownloadList;
class RequestTransport;
class UserSettings;

// What the facade owns and what its widgets borrow. The three objects are the facade's
// children; the view is the one of the facade's newest widget.
struct CorvanePrivate
{
    UserSettings *userSettings = nullptr;
    RequestTransport *transport = nullptr;
    LessonDownloadList *downloads = nullptr;
    QPointer<CorvaneView> view;
};

} // namespace qcorvane
