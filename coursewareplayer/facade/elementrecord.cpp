/*
 * Turns a runtime element into a record and a record back into the element's recorded values, with
 * one table keyed by type name deciding which record class is built. take() starts from a live
 * element, while create() starts from an id and type name and leaves the values to read(). Either
 * way apply() later copies the fields to an element and switches it to the recorded state or
 * panel. The table is built once and stays constant afterwards.
 */
#include "elementrecord.h"

#include "checkboxelementrecord.h"
#include "inputtextelementrecord.h"
#include "oralcontrolelementrecord.h"
#include "radiobuttonelementrecord.h"
#include "recordstorage.h"
#include "textelementrecord.h"
#include "widgetelementrecord.h"

#include "model/elementkinds.h"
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
    // Infinity and NaN have no whole pixel value, and converting them to int would be undefined,
    // so they become 0.
    if (!std::isfinite(value))
        return 0;
    // Truncation keeps the sign side: 3.7 becomes 3 and -3.7 becomes -3, where rounding down would
    // give -4.
    const double cut = std::trunc(value);
    // The range is tested while the value is still a double, because converting one outside the
    // int range is undefined. A position of 3e9 thus ends as 2147483647. Both limits are exact as
    // doubles.
    if (cut <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (cut >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(cut);
}

bool isDynamicPanel(const QString &type)
{
    // This compares the type name, not the C++ class; apply() asks for both.
    return type == QLatin1String(kiv::ElementDynamicPanel::kType);
}

// How the records of one kind are made: empty for reading, or from an element.
struct RecordRow
{
    // Plain function pointers are enough here, since the lambdas of rowOf() capture nothing and
    // convert to them.
    std::unique_ptr<ElementRecord> (*create)(int id, const QString &type);
    std::unique_ptr<ElementRecord> (*take)(const Element &element);
};

// Makes both functions for one record class, so that a table row names the class once and reading
// and taking cannot differ. Record needs a constructor from an id and type and another from an
// element.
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
    // Built on the first call and kept for the process, so references and iterators into it stay
    // valid between calls. Kinds without values of their own are listed with the plain record too,
    // because kinds() reports just the names that have a row.
    static const QHash<QString, RecordRow> s_rows {
        { QLatin1String(kiv::ElementArc::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementArrow::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementAudio::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementBidirectionalArrow::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementBlankFillingExercise::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementBracket::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementCheckBox::kType), rowOf<CheckBoxElementRecord>() },
        { QLatin1String(kiv::ElementChoiceExercise::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementCircle::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementCircleHint::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementDynamicPanel::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementGroup::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementPic::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementInputText::kType), rowOf<InputTextElementRecord>() },
        { QLatin1String(kiv::ElementLine::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementLineSegment::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementOneArrowArc::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementOneArrowLine::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementOneSegmentLine::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementOralControl::kType), rowOf<OralControlElementRecord>() },
        { QLatin1String(kiv::ElementRadioButton::kType), rowOf<RadioButtonElementRecord>() },
        { QLatin1String(kiv::ElementRect::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementRectHint::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementRoundRect::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementRoundRectHint::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementStar::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementSummaryControl::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementTable::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementText::kType), rowOf<TextElementRecord>() },
        { QLatin1String(kiv::ElementTriangle::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementTwoArrowArc::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementTwoArrowLine::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementTwoSegmentLine::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementVideo::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementWhiteBoard::kType), rowOf<ElementRecord>() },
        { QLatin1String(kiv::ElementWidget::kType), rowOf<WidgetElementRecord>() },
    };
    return s_rows;
}

} // namespace

// The remaining fields keep their declared defaults until read() fills them.
ElementRecord::ElementRecord(int id, const QString &type)
    : id(id)
    , type(type)
{
}

// Reads the recorded fields of the element, not its live ones. Only the position needs converting
// to whole pixels; the other values are copied directly.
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
    // A dynamic panel is described by its current panel instead of a state name, so the panel
    // replaces the state taken above and shares its field.
    if (const auto *panel = dynamic_cast<const DynamicPanelElement *>(&element))
        state = panel->recordedPanel;
}

void ElementRecord::write(RecordStorage *storage) const
{
    // Here the argument is an ElementRecord, so the plain overload is chosen. The kinds with more
    // values override this through ElementKindRecord, which casts to the derived class first.
    storage->write(*this);
}

void ElementRecord::read(RecordStorage *storage)
{
    storage->read(*this);
}

// Copies the plain values first, then makes the element current in the recorded state. Derived
// records call this before setting their own values.
void ElementRecord::apply(Element &element) const
{
    // These values are set whatever the element's kind, and before the state or panel is switched.
    element.recordedVisible = visible;
    element.recordedX = x;
    element.recordedY = y;
    element.recordedWidth = width;
    element.recordedHeight = height;
    element.recordedAlpha = opacity;
    element.recordedRotation = rotation;
    // Both the class and the type name must say dynamic panel; otherwise the text is taken as a
    // state name below.
    if (auto *panel = dynamic_cast<DynamicPanelElement *>(&element);
        panel && isDynamicPanel(element.type())) {
        panel->setCurrentPanel(state, nullptr);
        // Assigned after the switch, so the field ends with the record's value whatever the call
        // did to it. The state below follows the same order.
        panel->recordedPanel = state;
        return;
    }
    element.setCurrentState(state, nullptr);
    element.recordedState = state;
}

bool ElementRecord::isKindOf(const Element &element) const
{
    // Compares type names only; a match says nothing about the element's C++ class.
    return element.type() == type;
}

// Finds the record class for a stored type name. An unknown name still gives a record, never null,
// and the record keeps that name, so the plain values can be read and applied.
std::unique_ptr<ElementRecord> ElementRecord::create(int id, const QString &type)
{
    const auto row = recordRows().constFind(type);
    return row == recordRows().constEnd() ? std::make_unique<ElementRecord>(id, type)
                                          : row->create(id, type);
}

std::unique_ptr<ElementRecord> ElementRecord::take(const Element &element)
{
    // The lookup goes by the element's type name, not its class; the record's constructor then
    // checks the class with its own cast.
    const auto row = recordRows().constFind(element.type());
    return row == recordRows().constEnd() ? std::make_unique<ElementRecord>(element)
                                          : row->take(element);
}

QStringList ElementRecord::kinds()
{
    // The names come in the hash's order, which is arbitrary; a caller that needs a fixed order
    // has to sort them.
    return recordRows().keys();
}

} // namespace kivqplayer
