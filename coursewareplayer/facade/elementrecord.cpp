#include "elementrecord.h"

#include "checkboxelementrecord.h"
#include "inputtextelementrecord.h"
#include "oralcontrolelementrecord.h"
#include "radiobuttonelementrecord.h"
#include "recordstorage.h"
#include "textelementrecord.h"
#include "widgetelementrecord.h"

#include "model/elementdynamicpanel.h"
#include "runtime/dynamicpanelelement.h"
#include "runtime/element.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace kivqplayer {

namespace {

// Cut toward zero; a position beyond the int range keeps the nearest end.
int wholePixels(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double cut = std::trunc(value);
    if (cut <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (cut >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(cut);
}

bool isDynamicPanel(const QString &type)
{
    return type == QLatin1String(kiv::ElementDynamicPanel::kType);
}

// How the records of one kind are made: empty for reading, or from an element.
struct RecordRow
{
    std::unique_ptr<ElementRecord> (*create)(int id, const QString &type);
    std::unique_ptr<ElementRecord> (*take)(const Element &element);
};

template<typename Record> RecordRow rowOf()
{
    return { [](int id, const QString &type) -> std::unique_ptr<ElementRecord> {
                return std::make_unique<Record>(id, type);
            },
             [](const Element &element) -> std::unique_ptr<ElementRecord> {
                 return std::make_unique<Record>(element);
             } };
}

// The record class of every kind of the document model; a new kind adds its row.
const QHash<QString, RecordRow> &recordRows()
{
    static const QHash<QString, RecordRow> s_rows {
        { QStringLiteral("arc"), rowOf<ElementRecord>() },
        { QStringLiteral("arrow"), rowOf<ElementRecord>() },
        { QStringLiteral("audio"), rowOf<ElementRecord>() },
        { QStringLiteral("bidirectionalArrow"), rowOf<ElementRecord>() },
        { QStringLiteral("blankFilling"), rowOf<ElementRecord>() },
        { QStringLiteral("bracket"), rowOf<ElementRecord>() },
        { QStringLiteral("checkBox"), rowOf<CheckBoxElementRecord>() },
        { QStringLiteral("choiceQuestion"), rowOf<ElementRecord>() },
        { QStringLiteral("circle"), rowOf<ElementRecord>() },
        { QStringLiteral("circleHint"), rowOf<ElementRecord>() },
        { QStringLiteral("dynamicPanel"), rowOf<ElementRecord>() },
        { QStringLiteral("group"), rowOf<ElementRecord>() },
        { QStringLiteral("image"), rowOf<ElementRecord>() },
        { QStringLiteral("inputText"), rowOf<InputTextElementRecord>() },
        { QStringLiteral("line"), rowOf<ElementRecord>() },
        { QStringLiteral("lineSegment"), rowOf<ElementRecord>() },
        { QStringLiteral("oneArrowArc"), rowOf<ElementRecord>() },
        { QStringLiteral("oneArrowLine"), rowOf<ElementRecord>() },
        { QStringLiteral("oneSegmentLine"), rowOf<ElementRecord>() },
        { QStringLiteral("oralControl"), rowOf<OralControlElementRecord>() },
        { QStringLiteral("radioButton"), rowOf<RadioButtonElementRecord>() },
        { QStringLiteral("rect"), rowOf<ElementRecord>() },
        { QStringLiteral("rectHint"), rowOf<ElementRecord>() },
        { QStringLiteral("roundRect"), rowOf<ElementRecord>() },
        { QStringLiteral("roundRectHint"), rowOf<ElementRecord>() },
        { QStringLiteral("star"), rowOf<ElementRecord>() },
        { QStringLiteral("summaryControl"), rowOf<ElementRecord>() },
        { QStringLiteral("table"), rowOf<ElementRecord>() },
        { QStringLiteral("text"), rowOf<TextElementRecord>() },
        { QStringLiteral("triangle"), rowOf<ElementRecord>() },
        { QStringLiteral("twoArrowArc"), rowOf<ElementRecord>() },
        { QStringLiteral("twoArrowLine"), rowOf<ElementRecord>() },
        { QStringLiteral("twoSegmentLine"), rowOf<ElementRecord>() },
        { QStringLiteral("video"), rowOf<ElementRecord>() },
        { QStringLiteral("whiteboard"), rowOf<ElementRecord>() },
        { QStringLiteral("widget"), rowOf<WidgetElementRecord>() },
    };
    return s_rows;
}

} // namespace

ElementRecord::ElementRecord(int id, const QString &type)
    : id(id)
    , type(type)
{
}

ElementRecord::ElementRecord(const Element &element)
    : id(element.id())
    , type(element.type())
    , visible(element.recordedVisible)
    , x(wholePixels(element.recordedX))
    , y(wholePixels(element.recordedY))
    , width(element.recordedWidth)
    , height(element.recordedHeight)
    , rotation(element.recordedRotation)
    , opacity(element.recordedAlpha)
    , state(element.recordedState)
{
    if (const auto *panel = dynamic_cast<const DynamicPanelElement *>(&element))
        state = panel->recordedPanel;
}

void ElementRecord::write(RecordStorage *storage) const
{
    storage->write(*this);
}

void ElementRecord::read(RecordStorage *storage)
{
    storage->read(*this);
}

void ElementRecord::apply(Element &element) const
{
    element.recordedVisible = visible;
    element.recordedX = x;
    element.recordedY = y;
    element.recordedWidth = width;
    element.recordedHeight = height;
    element.recordedAlpha = opacity;
    element.recordedRotation = rotation;
    if (auto *panel = dynamic_cast<DynamicPanelElement *>(&element);
        panel && isDynamicPanel(element.type())) {
        panel->setCurrentPanel(state, nullptr);
        panel->recordedPanel = state;
        return;
    }
    element.setCurrentState(state, nullptr);
    element.recordedState = state;
}

bool ElementRecord::isKindOf(const Element &element) const
{
    return element.type() == type;
}

std::unique_ptr<ElementRecord> ElementRecord::create(int id, const QString &type)
{
    const auto row = recordRows().constFind(type);
    return row == recordRows().constEnd() ? std::make_unique<ElementRecord>(id, type)
                                          : row->create(id, type);
}

std::unique_ptr<ElementRecord> ElementRecord::take(const Element &element)
{
    const auto row = recordRows().constFind(element.type());
    return row == recordRows().constEnd() ? std::make_unique<ElementRecord>(element)
                                          : row->take(element);
}

QStringList ElementRecord::kinds()
{
    return recordRows().keys();
}

} // namespace kivqplayer
