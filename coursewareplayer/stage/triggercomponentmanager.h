#pragma once

#include <QObject>

namespace kiv {
class Trigger;
}

namespace kivqplayer {

class Page;
class PageView;
class ScriptInterpreter;
struct Event;

// The trigger engine of the current page: the operations the page view calls. It maps stage
// events and time to the page's triggers and runs their actions through the page view.
class TriggerComponentManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TriggerComponentManager)

public:
    // Neither is owned.
    TriggerComponentManager(PageView *view, ScriptInterpreter *interpreter,
                            QObject *parent = nullptr);
    ~TriggerComponentManager() override;

    PageView *view() const { return m_view; }
    ScriptInterpreter *interpreter() const { return m_interpreter; }

    void setPage(Page *page);
    void tick(qint64 time);
    void seek(qint64 time);
    void discard();
    void executeEnterTriggers();
    void triggerEvent(const Event &event);
    // The trigger's cases whose conditions hold; the event that caused it, or null.
    void executeMatchedCases(const kiv::Trigger &trigger, const Event *event);

private:
    PageView *m_view;
    ScriptInterpreter *m_interpreter;
};

} // namespace kivqplayer
