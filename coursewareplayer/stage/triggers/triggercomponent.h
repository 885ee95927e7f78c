#pragma once

#include <QObject>

class QTimer;

namespace kiv {
class TriggerAction;
}

namespace kivqplayer {

class Page;
class PageView;

// What one action of a trigger case does on the stage: now (execute), undone when a hover ends
// (restore) and at its end state when a seek passes it (gotoEnd). The trigger engine makes and
// owns every component; the kinds act through the page view. GUI thread only.
class TriggerComponent : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TriggerComponent)

public:
    // None is owned; the page is the one the action acts on.
    TriggerComponent(PageView *view, Page *page, kiv::TriggerAction *action);
    ~TriggerComponent() override;

    PageView *view() const { return m_view; }
    Page *page() const { return m_page; }
    kiv::TriggerAction *action() const { return m_action; }
    bool isExecuted() const { return m_executed; }
    int executedTime() const { return m_executedTime; }
    int time() const { return m_time; }
    void setTime(int time) { m_time = time; }
    int order() const { return m_order; }
    void setOrder(int order) { m_order = order; }

    // Waits the action's delay, then emits delayElapsed for the engine to execute it.
    void delayExecute();
    void cancelDelayExecute();
    bool isDelayPending() const;

public slots:
    virtual void execute();
    virtual void restore();
    virtual void gotoEnd();

signals:
    void delayElapsed();

protected:
    // The step every execute() begins with.
    void markExecuted();
    // The action as its record class when its type is one of first to last; null otherwise.
    template<typename Record> Record *actionAs(int first, int last = 0) const
    {
        const int type = m_action ? int(typeOf(*m_action)) : 0;
        return type >= first && type <= qMax(first, last) ? dynamic_cast<Record *>(m_action)
                                                          : nullptr;
    }

private:
    static int typeOf(const kiv::TriggerAction &action);

    PageView *m_view;
    Page *m_page;
    kiv::TriggerAction *m_action;
    QTimer *m_delayTimer = nullptr;
    bool m_executed = false;
    int m_executedTime = 0;
    int m_time = 0;
    int m_order = 0;
};

} // namespace kivqplayer
