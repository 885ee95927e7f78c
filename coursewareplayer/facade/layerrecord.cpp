/*
 * Copies a layer's recorded state into a record and back again. Elements are matched by id: one
 * without a record keeps its values, and a record whose element is not in the layer is skipped.
 */
#include "layerrecord.h"

#include "runtime/element.h"
#include "runtime/layer.h"

namespace kivqplayer {

LayerRecord::LayerRecord(int id)
    : id(id)
{
}

LayerRecord::LayerRecord(const Layer &layer)
    : id(layer.id())
    , visible(layer.recordedVisible)
{
    for (const Element *element : layer.elementsWithGroupChildren())
        insert(ElementRecord::take(*element));
    const DragDropExercise *dragDrop = layer.exercise();
    exercise.inputsByTarget = dragDrop->inputs;
    exercise.done = dragDrop->submitted;
}

void LayerRecord::insert(std::unique_ptr<ElementRecord> record)
{
    const int key = record->id;
    // A new id gets its slot here; for a known id the assignment destroys the earlier record.
    elements[key] = std::move(record);
}

void LayerRecord::apply(Layer &layer) const
{
    for (Element *element : layer.elementsWithGroupChildren()) {
        const auto found = elements.find(element->id());
        if (found != elements.end())
            found->second->apply(*element);
    }
    DragDropExercise *dragDrop = layer.exercise();
    dragDrop->inputs = exercise.inputsByTarget;
    dragDrop->submitted = exercise.done;
    layer.recordedVisible = visible;
}

} // namespace kivqplayer
