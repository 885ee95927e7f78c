#pragma once

#include <QObject>
#include <QString>

namespace kivqplayer {

class Element;

// An element as scripts read it: its current visibility, text, state and checked flag.
class ScriptElement : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(ScriptElement)
    Q_PROPERTY(bool visible READ visible CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QString state READ state CONSTANT)
    Q_PROPERTY(bool checked READ checked CONSTANT)

public:
    explicit ScriptElement(const Element &element, QObject *parent = nullptr);

    bool visible() const;
    // The typed or shown text of input boxes and texts; empty for other kinds.
    QString text() const;
    // The sub-panel of a dynamic panel, else the element's state.
    QString state() const;
    bool checked() const;

private:
    const Element &m_element;
};

} // namespace kivqplayer
