#pragma once

#include <QtGlobal>

class QJsonObject;

namespace kivqplayer {

class CheckBoxElementRecord;
class JsonTextWriter;
class CoursewareRecord;
class ElementRecord;
class InputTextElementRecord;
class LayerRecord;
class OralControlElementRecord;
class PageRecord;
class RadioButtonElementRecord;
class StoryRecord;
class TextElementRecord;
class WidgetElementRecord;
struct ExerciseRecord;

// Writes records as the members of one JSON object and reads them back from one; made on the
// spot around a writer or an object it does not own. Writing adds the record's members to the
// object the writer has open; an element kind's overload does the plain element's keys first.
// Reading never fails: a missing or mistyped key reads as 0, false, an empty text or an empty
// list, and a whole-number key holding a fraction as 0. A record read into must be empty.
class RecordStorage
{
public:
    // For writing.
    explicit RecordStorage(JsonTextWriter &writer)
        : m_writer(&writer)
    {
    }
    // For reading.
    explicit RecordStorage(const QJsonObject &object)
        : m_object(&object)
    {
    }

    RecordStorage &write(const ElementRecord &record);
    RecordStorage &write(const TextElementRecord &record);
    RecordStorage &write(const InputTextElementRecord &record);
    RecordStorage &write(const RadioButtonElementRecord &record);
    RecordStorage &write(const CheckBoxElementRecord &record);
    RecordStorage &write(const WidgetElementRecord &record);
    RecordStorage &write(const OralControlElementRecord &record);
    RecordStorage &write(const LayerRecord &record);
    RecordStorage &write(const ExerciseRecord &record);
    RecordStorage &write(const PageRecord &record);
    RecordStorage &write(const StoryRecord &record);
    RecordStorage &write(const CoursewareRecord &record);

    RecordStorage &read(ElementRecord &record);
    RecordStorage &read(TextElementRecord &record);
    RecordStorage &read(InputTextElementRecord &record);
    RecordStorage &read(RadioButtonElementRecord &record);
    RecordStorage &read(CheckBoxElementRecord &record);
    RecordStorage &read(WidgetElementRecord &record);
    RecordStorage &read(OralControlElementRecord &record);
    RecordStorage &read(LayerRecord &record);
    RecordStorage &read(ExerciseRecord &record);
    RecordStorage &read(PageRecord &record);
    RecordStorage &read(StoryRecord &record);
    RecordStorage &read(CoursewareRecord &record);

    // 32-bit whole numbers; 0 for anything else.
    static int readInt(const QJsonObject &object, const char *key);
    // 64-bit whole numbers, as durations are kept; 0 for anything else.
    static qint64 readLong(const QJsonObject &object, const char *key);

private:
    JsonTextWriter *m_writer = nullptr;
    const QJsonObject *m_object = nullptr;
};

} // namespace kivqplayer
