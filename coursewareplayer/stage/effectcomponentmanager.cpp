#include "effectcomponentmanager.h"

namespace kivqplayer {

EffectComponentManager::EffectComponentManager(PageGraphicsScene *scene, QObject *parent)
    : QObject(parent)
    , m_scene(scene)
{
}

EffectComponentManager::~EffectComponentManager() = default;

void EffectComponentManager::setPage(Page *) { }

void EffectComponentManager::tick(qint64) { }

void EffectComponentManager::seek(qint64) { }

void EffectComponentManager::stopForSeek(qint64) { }

void EffectComponentManager::pause() { }

void EffectComponentManager::resume() { }

void EffectComponentManager::stop() { }

void EffectComponentManager::setBeginState() { }

void EffectComponentManager::setBeginFill() { }

void EffectComponentManager::recordFillText() { }

void EffectComponentManager::performEffect(int, int, int) { }

void EffectComponentManager::restoreEffect(int, int, int) { }

void EffectComponentManager::gotoEndEffect(int, int, int) { }

void EffectComponentManager::interruptElementTextEffect(int, int) { }

void EffectComponentManager::removeEffectsByElementItems(const QList<ElementItem *> &) { }

} // namespace kivqplayer
