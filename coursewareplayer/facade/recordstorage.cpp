/*
 * Maps the tree of courseware, story, page, layer and element records to JSON and back. When
 * writing, one writer serves the whole tree: a container opens an object for each child and calls
 * the child's overload, which only adds members. When reading, each nested object gets a
 * RecordStorage of its own, and the parent reads the child's id first because the child record is
 * constructed with it. Key names are spelled out separately on both sides, so a key renamed in a
 * write() has to be renamed in the matching read() too.
 */
#include "recordstorage.h"

#include "checkboxelementrecord.h"
#include "coursewarerecord.h"
#include "inputtextelementrecord.h"
#include "jsontextwriter.h"
#include "oralcontrolelementrecord.h"
#include "radiobuttonelementrecord.h"
#include "textelementrecord.h"
#include "widgetelementrecord.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace kivqplayer {

namespace {

const QString kId = QStringLiteral("id");
const QString kType = QStringLiteral("type");
const QString kVisible = QStringLiteral("visible");

// Accepts only a JSON number that T can hold exactly: 3.0 gives 3, while 3.5 and the string "3"
// are refused. On refusal *out is left as it was, so callers set their default first. T must be
// signed, since the bound comes from its negative end.
template<typename T> bool wholeNumber(const QJsonValue &value, T *out)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // The range's ends are powers of two, exact as doubles: [-2^n, 2^n).
    const double bound = -double(std::numeric_limits<T>::min());
    // The range is checked before the cast because converting a double that does not fit is
    // undefined. For int, 2147483647 passes and 2147483648 does not.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -bound
        || number >= bound) {
        return false;
    }
    *out = T(number);
    return true;
}

QString readText(const QJsonObject &object, const QString &key)
{
    // A missing key gives an undefined value, which toString() turns into an empty text. Numbers
    // are not converted either, so 5 does not become "5".
    return object.value(key).toString();
}

bool readBool(const QJsonObject &object, const QString &key)
{
    // Only a JSON true counts; the number 1 reads as false.
    return object.value(key).toBool();
}

QJsonArray readArray(const QJsonObject &object, const QString &key)
{
    return object.value(key).toArray();
}

} // namespace

int RecordStorage::readInt(const QJsonObject &object, const char *key)
{
    int value = 0;
    // A stored 0 and an unusable value look the same to the caller.
    return wholeNumber(object.value(QLatin1String(key)), &value) ? value : 0;
}

qint64 RecordStorage::readLong(const QJsonObject &object, const char *key)
{
    qint64 value = 0;
    // The value passes through a double, so whole numbers beyond 2^53 may be rounded.
    return wholeNumber(object.value(QLatin1String(key)), &value) ? value : 0;
}

RecordStorage &RecordStorage::write(const ElementRecord &record)
{
    // Set only by the writing constructor; a storage made for reading has no writer. The layer's
    // overload has already opened the object and written type and id.
    JsonTextWriter &w = *m_writer;
    w.key("visible").value(record.visible);
    w.key("x").value(record.x);
    w.key("y").value(record.y);
    w.key("width").value(record.width);
    w.key("height").value(record.height);
    w.key("rotation").value(record.rotation);
    w.key("opacity").value(record.opacity);
    w.key("state").value(record.state);
    return *this;
}

RecordStorage &RecordStorage::write(const TextElementRecord &record)
{
    // The cast selects the plain element's overload; without it this call would pick itself and
    // recurse without end.
    write(static_cast<const ElementRecord &>(record));
    JsonTextWriter &w = *m_writer;
    w.key("html").value(record.html);
    w.key("effects").beginArray();
    for (int id : record.effects)
        w.value(id);
    w.endArray();
    return *this;
}

RecordStorage &RecordStorage::write(const InputTextElementRecord &record)
{
    write(static_cast<const ElementRecord &>(record));
    m_writer->key("text").value(record.text);
    return *this;
}

RecordStorage &RecordStorage::write(const RadioButtonElementRecord &record)
{
    write(static_cast<const ElementRecord &>(record));
    m_writer->key("checked").value(record.checked);
    return *this;
}

RecordStorage &RecordStorage::write(const CheckBoxElementRecord &record)
{
    write(static_cast<const ElementRecord &>(record));
    m_writer->key("checked").value(record.checked);
    return *this;
}

RecordStorage &RecordStorage::write(const WidgetElementRecord &record)
{
    write(static_cast<const ElementRecord &>(record));
    JsonTextWriter &w = *m_writer;
    w.key("total").value(record.score.total);
    w.key("correct").value(record.score.correct);
    w.key("fcorrect").value(record.score.fcorrect);
    w.key("done").value(record.done);
    w.key("skipped").value(record.skipped);
    return *this;
}

RecordStorage &RecordStorage::write(const OralControlElementRecord &record)
{
    write(static_cast<const ElementRecord &>(record));
    JsonTextWriter &w = *m_writer;
    const OralResult &result = record.result;
    // The shortened keys belong to the stored format, and read() looks for the same ones.
    w.key("score").value(result.score);
    w.key("pro").value(result.pronunciation);
    w.key("flu").value(result.fluency);
    w.key("inte").value(result.integrity);
    w.key("content").value(result.content);
    w.key("file_path").value(result.filePath);
    return *this;
}

RecordStorage &RecordStorage::write(const ExerciseRecord &record)
{
    JsonTextWriter &w = *m_writer;
    w.key("questions").beginArray();
    // Each target becomes one array entry. An input with id 7 at (10.5, 20) on target 3 gives
    // {"inputTarget":3,"inputs":[{"id":7,"x":10.5,"y":20}]}; a target without inputs keeps its
    // entry with an empty list.
    for (auto it = record.inputsByTarget.cbegin(); it != record.inputsByTarget.cend(); ++it) {
        w.beginObject();
        w.key("inputTarget").value(it.key());
        w.key("inputs").beginArray();
        for (const DragDropExercise::Input &input : it.value()) {
            w.beginObject();
            w.key("id").value(input.id);
            w.key("x").value(input.position.x());
            w.key("y").value(input.position.y());
            w.endObject();
        }
        w.endArray();
        w.endObject();
    }
    w.endArray();
    w.key("done").value(record.done);
    return *this;
}

RecordStorage &RecordStorage::write(const LayerRecord &record)
{
    JsonTextWriter &w = *m_writer;
    w.key("id").value(record.id);
    w.key("visible").value(record.visible);
    w.key("elements").beginArray();
    for (const auto &entry : record.elements) {
        w.beginObject();
        // Written here and not in the kinds' overloads, since reading needs both before it can
        // create the right kind of record.
        w.key("type").value(entry.second->type);
        w.key("id").value(entry.second->id);
        entry.second->write(this);
        w.endObject();
    }
    w.endArray();
    // The exercise object is written for every layer, even one with no inputs.
    w.key("exercise").beginObject();
    write(record.exercise);
    w.endObject();
    return *this;
}

RecordStorage &RecordStorage::write(const PageRecord &record)
{
    JsonTextWriter &w = *m_writer;
    w.key("id").value(record.id);
    w.key("prohibitSkip").value(record.prohibitSkip);
    w.key("answered").value(record.answered);
    w.key("layers").beginArray();
    for (const auto &entry : record.layers) {
        w.beginObject();
        write(*entry.second);
        w.endObject();
    }
    w.endArray();
    return *this;
}

RecordStorage &RecordStorage::write(const StoryRecord &record)
{
    JsonTextWriter &w = *m_writer;
    w.key("id").value(record.id);
    w.key("pages").beginArray();
    for (const auto &entry : record.pages) {
        w.beginObject();
        write(*entry.second);
        w.endObject();
    }
    w.endArray();
    return *this;
}

RecordStorage &RecordStorage::write(const CoursewareRecord &record)
{
    JsonTextWriter &w = *m_writer;
    w.key("stories").beginArray();
    for (const auto &entry : record.stories) {
        w.beginObject();
        write(*entry.second);
        w.endObject();
    }
    w.endArray();
    // Stored as id and value pairs in an array, so ids stay numbers; JSON member names could only
    // be strings.
    w.key("variables").beginArray();
    for (auto it = record.variables.cbegin(); it != record.variables.cend(); ++it) {
        w.beginObject();
        w.key("id").value(it.key());
        w.key("value").value(it.value());
        w.endObject();
    }
    w.endArray();
    return *this;
}

RecordStorage &RecordStorage::read(ElementRecord &record)
{
    // A missing key makes the element invisible here, unlike a layer, which then counts as
    // visible.
    record.visible = readBool(*m_object, kVisible);
    // Geometry has to be in whole numbers: 10.5 reads as 0, not as 10.
    record.x = readInt(*m_object, "x");
    record.y = readInt(*m_object, "y");
    record.width = readInt(*m_object, "width");
    record.height = readInt(*m_object, "height");
    record.rotation = readInt(*m_object, "rotation");
    record.opacity = readInt(*m_object, "opacity");
    record.state = readText(*m_object, QStringLiteral("state"));
    return *this;
}

RecordStorage &RecordStorage::read(TextElementRecord &record)
{
    read(static_cast<ElementRecord &>(record));
    record.html = readText(*m_object, QStringLiteral("html"));
    const QJsonArray effects = readArray(*m_object, QStringLiteral("effects"));
    for (const QJsonValue &effect : effects) {
        // Starts at 0 for each entry, so a bad one still takes its place: [4, "a", 9] becomes 4,
        // 0, 9.
        int id = 0;
        wholeNumber(effect, &id);
        record.effects.append(id);
    }
    return *this;
}

RecordStorage &RecordStorage::read(InputTextElementRecord &record)
{
    read(static_cast<ElementRecord &>(record));
    record.text = readText(*m_object, QStringLiteral("text"));
    return *this;
}

RecordStorage &RecordStorage::read(RadioButtonElementRecord &record)
{
    read(static_cast<ElementRecord &>(record));
    record.checked = readBool(*m_object, QStringLiteral("checked"));
    return *this;
}

RecordStorage &RecordStorage::read(CheckBoxElementRecord &record)
{
    read(static_cast<ElementRecord &>(record));
    record.checked = readBool(*m_object, QStringLiteral("checked"));
    return *this;
}

RecordStorage &RecordStorage::read(WidgetElementRecord &record)
{
    read(static_cast<ElementRecord &>(record));
    record.score.total = readInt(*m_object, "total");
    record.score.correct = readInt(*m_object, "correct");
    // Records from before the first-try count take the correct count for it.
    record.score.fcorrect = m_object->contains(QLatin1String("fcorrect"))
        ? readInt(*m_object, "fcorrect")
        : record.score.correct;
    // Not part of the stored data, so it is set explicitly; the stored flag goes to record.done.
    record.score.done = false;
    record.done = readBool(*m_object, QStringLiteral("done"));
    record.skipped = readBool(*m_object, QStringLiteral("skipped"));
    return *this;
}

RecordStorage &RecordStorage::read(OralControlElementRecord &record)
{
    read(static_cast<ElementRecord &>(record));
    OralResult &result = record.result;
    result.score = readInt(*m_object, "score");
    result.pronunciation = readInt(*m_object, "pro");
    result.fluency = readInt(*m_object, "flu");
    result.integrity = readInt(*m_object, "inte");
    result.content = readText(*m_object, QStringLiteral("content"));
    result.filePath = readText(*m_object, QStringLiteral("file_path"));
    return *this;
}

RecordStorage &RecordStorage::read(ExerciseRecord &record)
{
    const QJsonArray questions = readArray(*m_object, QStringLiteral("questions"));
    for (const QJsonValue &question : questions) {
        // An entry that is no object acts as an empty one and yields target 0 with no inputs.
        const QJsonObject object = question.toObject();
        QList<DragDropExercise::Input> inputs;
        for (const QJsonValue &value : readArray(object, QStringLiteral("inputs"))) {
            const QJsonObject input = value.toObject();
            DragDropExercise::Input entry;
            entry.id = readInt(input, "id");
            // Positions keep their fractions.
            entry.position = QPointF(input.value(QLatin1String("x")).toDouble(),
                                     input.value(QLatin1String("y")).toDouble());
            inputs.append(entry);
        }
        record.inputsByTarget.insert(readInt(object, "inputTarget"), inputs);
    }
    record.done = readBool(*m_object, QStringLiteral("done"));
    return *this;
}

RecordStorage &RecordStorage::read(LayerRecord &record)
{
    const QJsonValue visible = m_object->value(kVisible);
    // Only an absent key means visible; a null or a value of another type reads as false.
    record.visible = visible.isUndefined() ? true : visible.toBool();
    for (const QJsonValue &value : readArray(*m_object, QStringLiteral("elements"))) {
        // A named local is needed because RecordStorage keeps just a pointer to it, so it must
        // outlive the storage made below.
        QJsonObject object = value.toObject();
        std::unique_ptr<ElementRecord> element
            = ElementRecord::create(readInt(object, "id"), readText(object, kType));
        RecordStorage storage(object);
        // Called on the record, because an overload chosen here would follow the static type
        // ElementRecord and not the element's real kind.
        element->read(&storage);
        // The layer takes ownership once the record is filled; element must not be used
        // afterwards.
        record.insert(std::move(element));
    }
    // Without the key this is an empty object, which reads as no questions and not done.
    QJsonObject exercise = m_object->value(QLatin1String("exercise")).toObject();
    RecordStorage(exercise).read(record.exercise);
    return *this;
}

RecordStorage &RecordStorage::read(PageRecord &record)
{
    record.prohibitSkip = readBool(*m_object, QStringLiteral("prohibitSkip"));
    record.answered = readBool(*m_object, QStringLiteral("answered"));
    for (const QJsonValue &value : readArray(*m_object, QStringLiteral("layers"))) {
        QJsonObject object = value.toObject();
        // A missing id counts as 0, so layers without one share the same key.
        auto layer = std::make_unique<LayerRecord>(readInt(object, "id"));
        RecordStorage(object).read(*layer);
        const int id = layer->id;
        // When two layers carry the same id, the later one replaces the earlier: ids 1, 2, 1 leave
        // two layers.
        record.layers[id] = std::move(layer);
    }
    return *this;
}

RecordStorage &RecordStorage::read(StoryRecord &record)
{
    for (const QJsonValue &value : readArray(*m_object, QStringLiteral("pages"))) {
        QJsonObject object = value.toObject();
        auto page = std::make_unique<PageRecord>(readInt(object, "id"));
        RecordStorage(object).read(*page);
        const int id = page->id;
        // As with layers, the last page with a given id wins.
        record.pages[id] = std::move(page);
    }
    return *this;
}

RecordStorage &RecordStorage::read(CoursewareRecord &record)
{
    for (const QJsonValue &value : readArray(*m_object, QStringLiteral("stories"))) {
        QJsonObject object = value.toObject();
        auto story = std::make_unique<StoryRecord>(readInt(object, "id"));
        RecordStorage(object).read(*story);
        const int id = story->id;
        record.stories[id] = std::move(story);
    }
    for (const QJsonValue &value : readArray(*m_object, QStringLiteral("variables"))) {
        const QJsonObject object = value.toObject();
        // Values are kept as texts: a number stored under "value" reads as an empty text, though
        // the id keeps its entry.
        record.variables.insert(readInt(object, "id"), readText(object, QStringLiteral("value")));
    }
    return *this;
}

} // namespace kivqplayer
