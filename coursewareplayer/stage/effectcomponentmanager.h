#pragma once

#include <QList>
#include <QObject>

namespace kivqplayer {

class ElementItem;
class Page;
class PageGraphicsScene;

// The effect engine of the current page: the operations the page view calls. It performs the
// page's effects on the scene's items.
class EffectComponentManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(EffectComponentManager)

public:
    // The scene is not owned.
    explicit EffectComponentManager(PageGraphicsScene *scene, QObject *parent = nullptr);
    ~EffectComponentManager() override;

    PageGraphicsScene *scene() const { return m_scene; }

    void setPage(Page *page);
    void tick(qint64 time);
    void seek(qint64 time);
    void stopForSeek(qint64 time);
    void pause();
    void resume();
    void stop();
    void setBeginState();
    void setBeginFill();
    void recordFillText();
    void performEffect(int pageId, int elementId, int effectId);
    void restoreEffect(int pageId, int elementId, int effectId);
    void gotoEndEffect(int pageId, int elementId, int effectId);
    void interruptElementTextEffect(int pageId, int elementId);
    void removeEffectsByElementItems(const QList<ElementItem *> &items);

private:
    PageGraphicsScene *m_scene;
};

} // namespace kivqplayer
