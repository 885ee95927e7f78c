/*
 * Answers scripts that ask for a layer's visibility from the layer's current state.
 */
#include "scriptlayer.h"

#include "layer.h"

namespace kivqplayer {

ScriptLayer::ScriptLayer(const Layer &layer, QObject *parent)
    : QObject(parent)
    , m_layer(layer)
{
}

bool ScriptLayer::visible() const
{
    return m_layer.currentVisible();
}

} // namespace kivqplayer
