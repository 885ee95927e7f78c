#include "triggercomponentmanager.h"

namespace kivqplayer {

TriggerComponentManager::TriggerComponentManager(PageView *view, ScriptInterpreter *interpreter,
                                                 QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_interpreter(interpreter)
{
}

TriggerComponentManager::~TriggerComponentManager() = default;

void TriggerComponentManager::setPage(Page *) { }

void TriggerComponentManager::tick(qint64) { }

void TriggerComponentManager::seek(qint64) { }

void TriggerComponentManager::discard() { }

void TriggerComponentManager::executeEnterTriggers() { }

void TriggerComponentManager::triggerEvent(const Event &) { }

void TriggerComponentManager::executeMatchedCases(const kiv::Trigger &, const Event *) { }

} // namespace kivqplayer
