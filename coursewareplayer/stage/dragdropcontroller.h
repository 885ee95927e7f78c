#pragma once

#include <QObject>

#include <functional>

namespace kivqplayer {

class DragDropExercise;
class PageView;

// The page's drag-and-drop exercise controller as the page view drives it. The exercises
// register how to make one at library initialisation; without that a page view has none.
class DragDropController : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(DragDropController)

public:
    using Maker = std::function<DragDropController *(PageView *view)>;

    using QObject::QObject;

    // The page's exercise; null for none.
    virtual void setExercise(DragDropExercise *exercise) = 0;
    // Re-applies the exercise for the new page time.
    virtual void seek(qint64 time) = 0;

    // GUI thread, before page views are made.
    static void registerMaker(Maker maker);
    // A controller parented to the view, or null when none is registered.
    static DragDropController *create(PageView *view);
};

} // namespace kivqplayer
