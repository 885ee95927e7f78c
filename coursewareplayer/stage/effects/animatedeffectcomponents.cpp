/*
 * Animates the opacity, rotation, scale and position of an item by turning the values of a
 * QVariantAnimation into changes of its picture. A simple effect sets the key values and length in
 * initValue, applies each value in onValueChanged and undoes the result in restorePicture; fades
 * and exit zooms also switch the item's visibility in start and stop. The move and the fade-zoom
 * hold child components instead and pass start, pause, seek and stop on to them. A start marks
 * these two restorable, and restore clears the mark.
 */
#include "animatedeffectcomponents_p.h"

#include "stage/elementitem.h"

#include "runtime/element.h"

#include "model/effect.h"

#include "utility.h"

#include <QVariantAnimation>

#include <cmath>

namespace kivqplayer {

namespace {

// Small but not zero; whether the item is shown at all is switched separately with setVisible.
constexpr double kHiddenOpacity = 0.01;
// The move path runs over this range, whatever the distance.
constexpr double kPathSteps = 1000.0;

} // namespace

// Fade in

bool FadeInEffectComponent::appearsAtOnce() const
{
    // The same kind on the time line still fades in over its duration.
    return effect().purpose() == kiv::Effect::Triggered
        && effect().effectValue() == kiv::Effect::FadeInAtOnce;
}

void FadeInEffectComponent::initValue(QVariantAnimation &animation)
{
    const double shown = elementOpacity();
    // An effect that appears at once gets equal start and end values, so it keeps its length while
    // the opacity stays put.
    animation.setStartValue(appearsAtOnce() ? shown : 0.0);
    animation.setEndValue(shown);
    animation.setDuration(duration());
    animation.setLoopCount(1);
}

void FadeInEffectComponent::onValueChanged(const QVariant &value)
{
    if (item())
        item()->setOpacity(appearsAtOnce() ? elementOpacity() : value.toDouble());
}

void FadeInEffectComponent::start(bool withSound)
{
    VariantEffectComponent::start(withSound);
    if (!item())
        return;
    // The opacity drops before the item becomes visible, so a fading item does not show up at full
    // strength first.
    item()->setOpacity(appearsAtOnce() ? elementOpacity() : kHiddenOpacity);
    item()->setVisible(true);
}

void FadeInEffectComponent::stop(bool hard)
{
    // A fade-in cut short ends fully shown rather than half transparent. When stopAnimation
    // returns Stopped the picture is left alone.
    if (stopAnimation(hard) != Stopped)
        showItem();
}

void FadeInEffectComponent::restorePicture()
{
    // Before a fade-in the element is not on the stage yet, so undoing it means hiding.
    hideItem();
}

// Fade out

bool FadeOutEffectComponent::disappearsAtOnce() const
{
    return effect().purpose() == kiv::Effect::Triggered
        && effect().effectValue() == kiv::Effect::FadeOutAtOnce;
}

void FadeOutEffectComponent::initValue(QVariantAnimation &animation)
{
    animation.setStartValue(disappearsAtOnce() ? kHiddenOpacity : elementOpacity());
    animation.setEndValue(kHiddenOpacity);
    animation.setDuration(duration());
    animation.setLoopCount(1);
}

void FadeOutEffectComponent::onValueChanged(const QVariant &value)
{
    if (!item())
        return;
    item()->setOpacity(value.toDouble());
    // Hiding is done by visibility here, and the opacity goes back to the element's own, so the
    // item is not left nearly transparent when something shows it again.
    if (disappearsAtOnce()) {
        item()->setOpacity(elementOpacity());
        item()->setVisible(false);
    }
}

void FadeOutEffectComponent::start(bool withSound)
{
    VariantEffectComponent::start(withSound);
    if (!item())
        return;
    item()->setOpacity(elementOpacity());
    item()->setVisible(!disappearsAtOnce());
}

void FadeOutEffectComponent::stop(bool hard)
{
    if (stopAnimation(hard) != Stopped)
        hideItem();
}

void FadeOutEffectComponent::restorePicture()
{
    showItem();
}

// Rotate

void RotateEffectComponent::initValue(QVariantAnimation &animation)
{
    // Whole degrees: a turn of 45 gives the keys 0, 22 and 45.
    const int turn = effect().rotation();
    animation.setKeyValueAt(0.0, 0);
    animation.setKeyValueAt(0.5, turn / 2);
    animation.setKeyValueAt(1.0, turn);
    animation.setDuration(effect().duration());
}

void RotateEffectComponent::onValueChanged(const QVariant &value)
{
    if (!item() || !element())
        return;
    const int turned = value.toInt();
    // Any direction other than "clockwise" turns the other way. An element at 30 degrees with a
    // turn of 90 ends at 120 clockwise and at -60 otherwise.
    const bool clockwise = effect().direction() == QLatin1String("clockwise");
    item()->setRotation(element()->rotation() + (clockwise ? turned : -turned));
}

void RotateEffectComponent::restorePicture()
{
    if (item() && element())
        item()->setRotation(element()->rotation());
}

// Spark

void SparkEffectComponent::initValue(QVariantAnimation &animation)
{
    const double shown = elementOpacity();
    animation.setKeyValueAt(0.0, shown);
    // Dips to fully transparent halfway and comes back, so the effect ends with the opacity it
    // began with.
    animation.setKeyValueAt(0.5, 0.0);
    animation.setKeyValueAt(1.0, shown);
    animation.setDuration(effect().duration());
}

void SparkEffectComponent::onValueChanged(const QVariant &value)
{
    if (item())
        item()->setOpacity(value.toDouble());
}

void SparkEffectComponent::restorePicture()
{
    if (item())
        item()->setOpacity(elementOpacity());
}

// Zoom

ZoomEffectComponent::ZoomEffectComponent(ElementItem *item, const Effect &effect, bool exit)
    : VariantEffectComponent(item, effect)
    , m_exit(exit)
{
}

void ZoomEffectComponent::initValue(QVariantAnimation &animation)
{
    // The keys are relative to the scale the item has at this moment. From 1.0 an exit passes 0.5
    // at half time, reaches 0 at 90 percent and stays there; an entry swells to 1.1 and settles
    // back at 1.0.
    const double scale = item() ? item()->scale() : 1.0;
    animation.setKeyValueAt(0.0, scale);
    if (m_exit) {
        animation.setKeyValueAt(0.5, scale * 0.5);
        animation.setKeyValueAt(0.9, 0.0);
        animation.setKeyValueAt(1.0, 0.0);
    } else {
        animation.setKeyValueAt(0.5, scale * 1.1);
        animation.setKeyValueAt(1.0, scale);
    }
    animation.setDuration(duration());
}

void ZoomEffectComponent::onValueChanged(const QVariant &value)
{
    if (item())
        item()->setScale(value.toDouble());
}

void ZoomEffectComponent::start(bool withSound)
{
    VariantEffectComponent::start(withSound);
    // An entry zoom leaves opacity and visibility alone, which lets it run beside a fade-in that
    // controls both.
    if (m_exit && item()) {
        item()->setOpacity(elementOpacity());
        item()->setVisible(true);
    }
}

void ZoomEffectComponent::stop(bool hard)
{
    if (stopAnimation(hard) == Stopped || !m_exit || !item())
        return;
    // Once the exit is over the item is hidden by visibility, so scale and opacity return to
    // normal for the next time it is shown.
    item()->setOpacity(elementOpacity());
    item()->setScale(1.0);
    item()->setVisible(false);
}

void ZoomEffectComponent::restorePicture()
{
    if (!item())
        return;
    if (m_exit)
        showItem();
    item()->setScale(1.0);
}

// Move path

void MovePathEffectComponent::init()
{
    const Element *owner = element();
    if (!owner)
        return;
    const Effect &move = effect();
    // The origin is both where a straight move starts and where restorePicture puts the item back.
    // It is either the element's current position, cut to whole units, or the corner of its
    // rectangle.
    if (move.moveType() == 0 && move.beginPosType() == 1) {
        m_originX = std::trunc(owner->currentX);
        m_originY = std::trunc(owner->currentY);
    } else {
        m_originX = owner->rect().x();
        m_originY = owner->rect().y();
    }
}

void MovePathEffectComponent::initValue(QVariantAnimation &animation)
{
    const Effect &move = effect();
    animation.setEasingCurve(
        kivqbase::utility::generateEasingCurve(move.easingCurve(), move.isReverse()));
    // A reversed move goes out and back in one run, each way taking the effect's duration: 500 ms
    // becomes 1000 ms in all.
    if (move.isReverse()) {
        animation.setKeyValueAt(0.0, 0.0);
        animation.setKeyValueAt(0.5, kPathSteps);
        animation.setKeyValueAt(1.0, 0.0);
        animation.setDuration(2 * move.duration());
    } else {
        animation.setStartValue(0.0);
        animation.setEndValue(kPathSteps);
        animation.setDuration(move.duration());
    }
}

void MovePathEffectComponent::onValueChanged(const QVariant &value)
{
    if (!item() || m_positions.isEmpty())
        return;
    const double progress = value.toDouble() / kPathSteps;
    const int moveType = effect().moveType();
    // Type 0 goes straight to the first point and ignores the others: from x 100 to 300, the value
    // 250 is progress 0.25 and gives x 150.
    if (moveType == 0) {
        const QPointF target = m_positions.first();
        item()->setPos(std::trunc((target.x() - m_originX) * progress + m_originX),
                       std::trunc((target.y() - m_originY) * progress + m_originY));
    } else if (moveType == 1) {
        // Type 1 jumps from point to point without blending. With 4 points, progress 0.5 picks
        // index 2; progress 1.0 would give 4, so the index is held at the last one, 3.
        const int last = m_positions.size() - 1;
        item()->setPos(m_positions.at(qMin(int(progress * m_positions.size()), last)));
    }
}

void MovePathEffectComponent::restorePicture()
{
    if (item())
        item()->setPos(m_originX, m_originY);
}

// Move

MoveEffectComponent::~MoveEffectComponent() = default;

void MoveEffectComponent::init()
{
    // The child is made once; a repeated init keeps it and refreshes its positions.
    if (!m_path) {
        m_path = std::make_unique<MovePathEffectComponent>(item(), effect());
        m_path->setDuration(duration());
    }
    const Element *owner = element();
    if (!owner)
        return;
    const Effect &move = effect();
    // Points are offsets from the element's top left corner unless this holds: with the corner at
    // (100, 50), the point (20, -10) becomes (120, 40).
    const bool absolute = move.moveType() == 0 && move.endPosType() == 1;
    const QPointF origin = owner->rect().topLeft();
    QList<QPointF> positions;
    for (int i = 0; i < move.pointCount(); ++i) {
        const QPointF point = move.pointAt(i);
        positions.append(absolute ? point : origin + point);
    }
    m_path->setPositions(positions);
}

int MoveEffectComponent::state() const
{
    return m_path ? m_path->state() : Stopped;
}

void MoveEffectComponent::start(bool withSound)
{
    EffectComponent::start(withSound);
    // Needs the path that init makes. The child gets false because the sound request has already
    // gone to the base class.
    m_path->start(false);
    m_restorable = true;
}

void MoveEffectComponent::pause()
{
    EffectComponent::pause();
    if (m_path)
        m_path->pause();
}

void MoveEffectComponent::resume()
{
    EffectComponent::resume();
    if (m_path)
        m_path->resume();
}

void MoveEffectComponent::stop(bool hard)
{
    // Read before the base class stops. A missing path counts as Stopped, so this also guards the
    // call below.
    const int was = state();
    EffectComponent::stop(hard);
    if (was != Stopped)
        m_path->stop(hard);
}

void MoveEffectComponent::restore()
{
    // Without a start since the last restore there is nothing to undo, and the item keeps its
    // place.
    if (!m_restorable)
        return;
    if (m_path) {
        // The path must stand still before it is put back, or a later value could move the item
        // again.
        stop(true);
        m_path->restore();
    }
    m_restorable = false;
}

void MoveEffectComponent::setCurrentTime(qint64 ms)
{
    if (m_path)
        m_path->setCurrentTime(ms);
}

// Fade-zoom in

FadeZoomInEffectComponent::~FadeZoomInEffectComponent() = default;

int FadeZoomInEffectComponent::state() const
{
    return m_fade ? m_fade->state() : Stopped;
}

void FadeZoomInEffectComponent::start(bool withSound)
{
    EffectComponent::start(withSound);
    // Both children are made together at the first start, with the duration valid then, and reused
    // later. Checking m_fade therefore covers m_zoom in the other methods.
    if (!m_fade) {
        m_fade = std::make_unique<FadeInEffectComponent>(item(), effect());
        m_zoom = std::make_unique<ZoomEffectComponent>(item(), effect(), false);
        m_fade->setDuration(duration());
        m_zoom->setDuration(duration());
    }
    // The fade handles opacity and visibility and the zoom handles scale, so the two do not
    // overwrite each other.
    m_fade->start(false);
    m_zoom->start(false);
    m_restorable = true;
}

void FadeZoomInEffectComponent::pause()
{
    EffectComponent::pause();
    if (m_fade) {
        m_fade->pause();
        m_zoom->pause();
    }
}

void FadeZoomInEffectComponent::resume()
{
    EffectComponent::resume();
    if (m_fade) {
        m_fade->resume();
        m_zoom->resume();
    }
}

void FadeZoomInEffectComponent::stop(bool hard)
{
    EffectComponent::stop(hard);
    if (m_fade) {
        m_fade->stop(hard);
        m_zoom->stop(hard);
    }
}

void FadeZoomInEffectComponent::restore()
{
    if (!m_restorable)
        return;
    stop(true);
    if (m_fade) {
        // Together these hide the item and set its scale back to 1.0.
        m_fade->restore();
        m_zoom->restore();
    }
    m_restorable = false;
}

void FadeZoomInEffectComponent::setCurrentTime(qint64 ms)
{
    // Before the first start there are no children, so a seek has no effect.
    if (m_fade) {
        m_fade->setCurrentTime(ms);
        m_zoom->setCurrentTime(ms);
    }
}

void FadeZoomInEffectComponent::gotoEnd()
{
    EffectComponent::gotoEnd();
    if (m_fade) {
        m_fade->gotoEnd();
        m_zoom->gotoEnd();
    }
}

} // namespace kivqplayer
