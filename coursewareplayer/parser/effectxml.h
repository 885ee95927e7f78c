#pragma once

class TiXmlElement;

namespace kiv {
class EffectList;
} // namespace kiv

namespace kivparser {

// The editor dialect keeps the control points of a curved motion path.
void SerializeEditorEffects(const kiv::EffectList &effects, TiXmlElement *element);
void DeserializeEditorEffects(const TiXmlElement *element, kiv::EffectList &effects);

namespace player {

// One "eff" child per effect that has a kind; a curved path is written as a plain custom one.
void SerializeEffects(const kiv::EffectList &effects, TiXmlElement *element);
// Effects without a kind, and effects whose id the list holds, are dropped.
void DeserializeEffects(const TiXmlElement *element, kiv::EffectList &effects);

} // namespace player
} // namespace kivparser
