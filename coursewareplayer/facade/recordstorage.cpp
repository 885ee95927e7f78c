#include "recordstorage.h"

#include "checkboxelementrecord.h"
#include "coursewarerecord.h"
#include "inputtextelementrecord.h"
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

template<typename T> bool wholeNumber(const QJsonValue &value, T *out)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // The range's ends are powers of two, exact as doubles: [-2^n, 2^n).
    const double bound = -double(std::numeric_limits<T>::min());
    if (!std::isfinite(number) || std::trunc(number) != number || number < -bound
        || number >= bound) {
        return false;
    }
    *out = T(number);
    return true;
}

QString readText(const QJsonObject &object, const QString &key)
{
    return object.value(key).toString();
}

bool readBool(const QJsonObject &object, const QString &key)
{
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
    return wholeNumber(object.value(QLatin1String(key)), &value) ? value : 0;
}

qint64 RecordStorage::readLong(const QJsonObject &object, const char *key)
{
    qint64 value = 0;
    return wholeNumber(object.value(QLatin1String(key)), &value) ? value : 0;
}

RecordStorage &RecordStorage::write(const ElementRecord &record)
{
    m_object.insert(kVisible, record.visible);
    m_object.insert(QStringLiteral("x"), record.x);
    m_object.insert(QStringLiteral("y"), record.y);
    m_object.insert(QStringLiteral("width"), record.width);
    m_object.insert(QStringLiteral("height"), record.height);
    m_object.insert(QStringLiteral("rotation"), record.rotation);
    m_object.insert(QStringLiteral("opacity"), record.opacity);
    m_object.insert(QStringLiteral("state"), record.state);
    return *this;
}

RecordStorage &RecordStorage::read(ElementRecord &record)
{
    record.visible = readBool(m_object, kVisible);
    record.x = readInt(m_object, "x");
    record.y = readInt(m_object, "y");
    record.width = readInt(m_object, "width");
    record.height = readInt(m_object, "height");
    record.rotation = readInt(m_object, "rotation");
    record.opacity = readInt(m_object, "opacity");
    record.state = readText(m_object, QStringLiteral("state"));
    return *this;
}

RecordStorage &RecordStorage::write(const TextElementRecord &record)
{
    write(static_cast<const ElementRecord &>(record));
    m_object.insert(QStringLiteral("html"), record.html);
    QJsonArray effects;
    for (int id : record.effects)
        effects.append(id);
    m_object.insert(QStringLiteral("effects"), effects);
    return *this;
}

RecordStorage &RecordStorage::read(TextElementRecord &record)
{
    read(static_cast<ElementRecord &>(record));
    record.html = readText(m_object, QStringLiteral("html"));
    const QJsonArray effects = readArray(m_object, QStringLiteral("effects"));
    for (const QJsonValue &effect : effects) {
        int id = 0;
        wholeNumber(effect, &id);
        record.effects.append(id);
    }
    return *this;
}

RecordStorage &RecordStorage::write(const InputTextElementRecord &record)
{
    write(static_cast<const ElementRecord &>(record));
    m_object.insert(QStringLiteral("text"), record.text);
    return *this;
}

RecordStorage &RecordStorage::read(InputTextElementRecord &record)
{
    read(static_cast<ElementRecord &>(record));
    record.text = readText(m_object, QStringLiteral("text"));
    return *this;
}

RecordStorage &RecordStorage::write(const RadioButtonElementRecord &record)
{
    write(static_cast<const ElementRecord &>(record));
    m_object.insert(QStringLiteral("checked"), record.checked);
    return *this;
}

RecordStorage &RecordStorage::read(RadioButtonElementRecord &record)
{
    read(static_cast<ElementRecord &>(record));
    record.checked = readBool(m_object, QStringLiteral("checked"));
    return *this;
}

RecordStorage &RecordStorage::write(const CheckBoxElementRecord &record)
{
    write(static_cast<const ElementRecord &>(record));
    m_object.insert(QStringLiteral("checked"), record.checked);
    return *this;
}

RecordStorage &RecordStorage::read(CheckBoxElementRecord &record)
{
    read(static_cast<ElementRecord &>(record));
    record.checked = readBool(m_object, QStringLiteral("checked"));
    return *this;
}

RecordStorage &RecordStorage::write(const WidgetElementRecord &record)
{
    write(static_cast<const ElementRecord &>(record));
    m_object.insert(QStringLiteral("total"), record.score.total);
    m_object.insert(QStringLiteral("correct"), record.score.correct);
    m_object.insert(QStringLiteral("fcorrect"), record.score.fcorrect);
    m_object.insert(QStringLiteral("done"), record.done);
    m_object.insert(QStringLiteral("skipped"), record.skipped);
    return *this;
}

RecordStorage &RecordStorage::read(WidgetElementRecord &record)
{
    read(static_cast<ElementRecord &>(record));
    record.score.total = readInt(m_object, "total");
    record.score.correct = readInt(m_object, "correct");
    // Records from before the first-try count take the correct count for it.
    record.score.fcorrect = m_object.contains(QLatin1String("fcorrect"))
        ? readInt(m_object, "fcorrect")
        : record.score.correct;
    record.score.done = false;
    record.done = readBool(m_object, QStringLiteral("done"));
    record.skipped = readBool(m_object, QStringLiteral("skipped"));
    return *this;
}

RecordStorage &RecordStorage::write(const OralControlElementRecord &record)
{
    write(static_cast<const ElementRecord &>(record));
    const OralResult &result = record.result;
    m_object.insert(QStringLiteral("score"), result.score);
    m_object.insert(QStringLiteral("pro"), result.pronunciation);
    m_object.insert(QStringLiteral("flu"), result.fluency);
    m_object.insert(QStringLiteral("inte"), result.integrity);
    m_object.insert(QStringLiteral("content"), result.content);
    m_object.insert(QStringLiteral("file_path"), result.filePath);
    return *this;
}

RecordStorage &RecordStorage::read(OralControlElementRecord &record)
{
    read(static_cast<ElementRecord &>(record));
    OralResult &result = record.result;
    result.score = readInt(m_object, "score");
    result.pronunciation = readInt(m_object, "pro");
    result.fluency = readInt(m_object, "flu");
    result.integrity = readInt(m_object, "inte");
    result.content = readText(m_object, QStringLiteral("content"));
    result.filePath = readText(m_object, QStringLiteral("file_path"));
    return *this;
}

RecordStorage &RecordStorage::write(const ExerciseRecord &record)
{
    QJsonArray questions;
    for (auto it = record.inputsByTarget.cbegin(); it != record.inputsByTarget.cend(); ++it) {
        QJsonArray inputs;
        for (const DragDropExercise::Input &input : it.value()) {
            inputs.append(QJsonObject { { kId, input.id },
                                        { QStringLiteral("x"), input.position.x() },
                                        { QStringLiteral("y"), input.position.y() } });
        }
        questions.append(QJsonObject { { QStringLiteral("inputTarget"), it.key() },
                                       { QStringLiteral("inputs"), inputs } });
    }
    m_object.insert(QStringLiteral("questions"), questions);
    m_object.insert(QStringLiteral("done"), record.done);
    return *this;
}

RecordStorage &RecordStorage::read(ExerciseRecord &record)
{
    const QJsonArray questions = readArray(m_object, QStringLiteral("questions"));
    for (const QJsonValue &question : questions) {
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
    record.done = readBool(m_object, QStringLiteral("done"));
    return *this;
}

RecordStorage &RecordStorage::write(const LayerRecord &record)
{
    m_object.insert(kId, record.id);
    m_object.insert(kVisible, record.visible);
    QJsonArray elements;
    for (const auto &entry : record.elements) {
        QJsonObject element { { kType, entry.second->type }, { kId, entry.second->id } };
        RecordStorage storage(element);
        entry.second->write(&storage);
        elements.append(element);
    }
    m_object.insert(QStringLiteral("elements"), elements);
    QJsonObject exercise;
    RecordStorage(exercise).write(record.exercise);
    m_object.insert(QStringLiteral("exercise"), exercise);
    return *this;
}

RecordStorage &RecordStorage::read(LayerRecord &record)
{
    const QJsonValue visible = m_object.value(kVisible);
    record.visible = visible.isUndefined() ? true : visible.toBool();
    for (const QJsonValue &value : readArray(m_object, QStringLiteral("elements"))) {
        QJsonObject object = value.toObject();
        std::unique_ptr<ElementRecord> element
            = ElementRecord::create(readInt(object, "id"), readText(object, kType));
        RecordStorage storage(object);
        element->read(&storage);
        record.insert(std::move(element));
    }
    QJsonObject exercise = m_object.value(QLatin1String("exercise")).toObject();
    RecordStorage(exercise).read(record.exercise);
    return *this;
}

RecordStorage &RecordStorage::write(const PageRecord &record)
{
    m_object.insert(kId, record.id);
    m_object.insert(QStringLiteral("prohibitSkip"), record.prohibitSkip);
    m_object.insert(QStringLiteral("answered"), record.answered);
    QJsonArray layers;
    for (const auto &entry : record.layers) {
        QJsonObject layer;
        RecordStorage(layer).write(*entry.second);
        layers.append(layer);
    }
    m_object.insert(QStringLiteral("layers"), layers);
    return *this;
}

RecordStorage &RecordStorage::read(PageRecord &record)
{
    record.prohibitSkip = readBool(m_object, QStringLiteral("prohibitSkip"));
    record.answered = readBool(m_object, QStringLiteral("answered"));
    for (const QJsonValue &value : readArray(m_object, QStringLiteral("layers"))) {
        QJsonObject object = value.toObject();
        auto layer = std::make_unique<LayerRecord>(readInt(object, "id"));
        RecordStorage(object).read(*layer);
        const int id = layer->id;
        record.layers[id] = std::move(layer);
    }
    return *this;
}

RecordStorage &RecordStorage::write(const StoryRecord &record)
{
    m_object.insert(kId, record.id);
    QJsonArray pages;
    for (const auto &entry : record.pages) {
        QJsonObject page;
        RecordStorage(page).write(*entry.second);
        pages.append(page);
    }
    m_object.insert(QStringLiteral("pages"), pages);
    return *this;
}

RecordStorage &RecordStorage::read(StoryRecord &record)
{
    for (const QJsonValue &value : readArray(m_object, QStringLiteral("pages"))) {
        QJsonObject object = value.toObject();
        auto page = std::make_unique<PageRecord>(readInt(object, "id"));
        RecordStorage(object).read(*page);
        const int id = page->id;
        record.pages[id] = std::move(page);
    }
    return *this;
}

RecordStorage &RecordStorage::write(const CoursewareRecord &record)
{
    QJsonArray stories;
    for (const auto &entry : record.stories) {
        QJsonObject story;
        RecordStorage(story).write(*entry.second);
        stories.append(story);
    }
    m_object.insert(QStringLiteral("stories"), stories);
    QJsonArray variables;
    for (auto it = record.variables.cbegin(); it != record.variables.cend(); ++it)
        variables.append(
            QJsonObject { { kId, it.key() }, { QStringLiteral("value"), it.value() } });
    m_object.insert(QStringLiteral("variables"), variables);
    return *this;
}

RecordStorage &RecordStorage::read(CoursewareRecord &record)
{
    for (const QJsonValue &value : readArray(m_object, QStringLiteral("stories"))) {
        QJsonObject object = value.toObject();
        auto story = std::make_unique<StoryRecord>(readInt(object, "id"));
        RecordStorage(object).read(*story);
        const int id = story->id;
        record.stories[id] = std::move(story);
    }
    for (const QJsonValue &value : readArray(m_object, QStringLiteral("variables"))) {
        const QJsonObject object = value.toObject();
        record.variables.insert(readInt(object, "id"), readText(object, QStringLiteral("value")));
    }
    return *this;
}

} // namespace kivqplayer
