#pragma once

class TiXmlElement;

namespace kiv {
class DragDropExercise;
} // namespace kiv

namespace kivparser {

// An id below 100 is replaced by a new one from the exercise counter.
void DeserializeDragDropExercise(const TiXmlElement *element, kiv::DragDropExercise &exercise);
void SerializeDragDropExercise(const kiv::DragDropExercise &exercise, TiXmlElement *element);

} // namespace kivparser
