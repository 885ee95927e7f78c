#pragma once

#include <QObject>

namespace kivqplayer {

class Layer;

// A layer as scripts read it: its current visibility.
class ScriptLayer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(ScriptLayer)
    Q_PROPERTY(bool visible READ visible CONSTANT)

public:
    explicit ScriptLayer(const Layer &layer, QObject *parent = nullptr);

    bool visible() const;

    const Layer &layer() const { return m_layer; }

private:
    const Layer &m_layer;
};

} // namespace kivqplayer
