#pragma once

#include "varianteffectcomponent.h"

#include <QList>
#include <QPointF>

#include <memory>

// The effects that change a whole item, made by the effect engine's factory.

namespace kivqplayer {

// Fade in and appear: from hidden to the element's alpha. A triggered appear shows at once.
class FadeInEffectComponent : public VariantEffectComponent
{
public:
    using VariantEffectComponent::VariantEffectComponent;
    void start(bool withSound) override;
    void stop(bool hard) override;

protected:
    void initValue(QVariantAnimation &animation) override;
    void onValueChanged(const QVariant &value) override;
    void restorePicture() override;

private:
    bool appearsAtOnce() const;
};

// Fade out and disappear: from the element's alpha to hidden. A triggered disappear hides at
// once.
class FadeOutEffectComponent : public VariantEffectComponent
{
public:
    using VariantEffectComponent::VariantEffectComponent;
    void start(bool withSound) override;
    void stop(bool hard) override;

protected:
    void initValue(QVariantAnimation &animation) override;
    void onValueChanged(const QVariant &value) override;
    void restorePicture() override;

private:
    bool disappearsAtOnce() const;
};

// Turns the item by the effect's rotation from the element's, clockwise or the other way.
class RotateEffectComponent : public VariantEffectComponent
{
public:
    using VariantEffectComponent::VariantEffectComponent;

protected:
    void initValue(QVariantAnimation &animation) override;
    void onValueChanged(const QVariant &value) override;
    void restorePicture() override;
};

// Fades the whole item out and in again once per run.
class SparkEffectComponent : public VariantEffectComponent
{
public:
    using VariantEffectComponent::VariantEffectComponent;

protected:
    void initValue(QVariantAnimation &animation) override;
    void onValueChanged(const QVariant &value) override;
    void restorePicture() override;
};

// Shrinks the item away (exit), or swells it a little and back (enter, inside fade-zoom in).
class ZoomEffectComponent : public VariantEffectComponent
{
public:
    ZoomEffectComponent(ElementItem *item, const Effect &effect, bool exit);
    void start(bool withSound) override;
    void stop(bool hard) override;

protected:
    void initValue(QVariantAnimation &animation) override;
    void onValueChanged(const QVariant &value) override;
    void restorePicture() override;

private:
    bool m_exit;
};

// Moves the item along positions from its origin: straight towards the first (move type 0)
// or stepping through them (move type 1).
class MovePathEffectComponent : public VariantEffectComponent
{
public:
    using VariantEffectComponent::VariantEffectComponent;
    void setPositions(const QList<QPointF> &positions) { m_positions = positions; }

protected:
    void init() override;
    void initValue(QVariantAnimation &animation) override;
    void onValueChanged(const QVariant &value) override;
    void restorePicture() override;

private:
    double m_originX = 0;
    double m_originY = 0;
    QList<QPointF> m_positions;
};

// The move emphasis: the effect's motion path, driven through an inner move path.
class MoveEffectComponent : public EffectComponent
{
public:
    using EffectComponent::EffectComponent;
    ~MoveEffectComponent() override;

    int state() const override;
    bool canRestore() const override { return m_restorable; }
    void start(bool withSound) override;
    void pause() override;
    void resume() override;
    void stop(bool hard) override;
    void restore() override;
    void setCurrentTime(qint64 ms) override;

protected:
    void init() override;

private:
    std::unique_ptr<MovePathEffectComponent> m_path;
    bool m_restorable = false;
};

// Fade-zoom in: a fade in and an entering zoom together.
class FadeZoomInEffectComponent : public EffectComponent
{
public:
    using EffectComponent::EffectComponent;
    ~FadeZoomInEffectComponent() override;

    int state() const override;
    bool canRestore() const override { return m_restorable; }
    void start(bool withSound) override;
    void pause() override;
    void resume() override;
    void stop(bool hard) override;
    void restore() override;
    void setCurrentTime(qint64 ms) override;
    void gotoEnd() override;

private:
    std::unique_ptr<FadeInEffectComponent> m_fade;
    std::unique_ptr<ZoomEffectComponent> m_zoom;
    bool m_restorable = false;
};

} // namespace kivqplayer
