#pragma once

#include <QList>
#include <QString>

namespace kivqplayer {

class Element;

// One named state of an element with the runtime elements of its content, which it owns.
class ElementState
{
public:
    ElementState(const QString &name, const QList<Element *> &elements);
    ElementState(const ElementState &) = delete;
    ElementState &operator=(const ElementState &) = delete;
    ~ElementState();

    QString name;
    QList<Element *> elements;
};

} // namespace kivqplayer
