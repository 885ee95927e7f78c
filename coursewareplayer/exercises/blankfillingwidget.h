#pragma once

#include <QWidget>

namespace kivqplayer {

class Element;

// The place of a blank-filling question's view. It shows nothing, and nothing in the player
// makes one: the stage gives blank-filling questions no item. GUI thread only.
class BlankFillingWidget : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(BlankFillingWidget)

public:
    explicit BlankFillingWidget(QWidget *parent);

    void setModel(Element *element);
};

} // namespace kivqplayer
