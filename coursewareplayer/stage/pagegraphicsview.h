#pragma once

#include <QGraphicsView>

namespace kivqplayer {

class PageGraphicsScene;

// Shows the page scene at the page scale and hands the keyboard to web widgets under a release.
class PageGraphicsView : public QGraphicsView
{
    Q_OBJECT
    Q_DISABLE_COPY(PageGraphicsView)

public:
    // The scene is not owned.
    explicit PageGraphicsView(PageGraphicsScene *scene, QWidget *parent = nullptr);

    PageGraphicsScene *pageScene() const { return m_scene; }
    // A pure scale, replacing any earlier transform; the scene is told too.
    void setScale(double scale);
    // The page's content in view coordinates; the contents rectangle without content.
    QRect pageContentRect() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    PageGraphicsScene *m_scene;
};

} // namespace kivqplayer
