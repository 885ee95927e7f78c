#pragma once

#include "elementrecord.h"
#include "exerciserecord.h"

#include <map>
#include <memory>

namespace kivqplayer {

class Layer;

// What the learning records keep of one layer: its recorded visibility, a record of each of
// its elements and of their direct children, and its exercise's answers.
class LayerRecord
{
public:
    explicit LayerRecord(int id);
    // The layer's recorded values.
    explicit LayerRecord(const Layer &layer);
    LayerRecord(const LayerRecord &) = delete;
    LayerRecord &operator=(const LayerRecord &) = delete;

    // The element records first, each element before its children, then the exercise and
    // the recorded visibility; the current visibility stays.
    void apply(Layer &layer) const;
    // A later record with the same id replaces the earlier one.
    void insert(std::unique_ptr<ElementRecord> record);

    int id;
    bool visible = true;
    std::map<int, std::unique_ptr<ElementRecord>> elements;
    ExerciseRecord exercise;
};

} // namespace kivqplayer
