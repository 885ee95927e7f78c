#pragma once

#include <QByteArray>
#include <QVariantAnimation>

class QWidget;

namespace kivqplayer {

// Drives a widget's style sheet from an animated value; only the property "safe_watermark" is
// known: the text's alpha fades in over 0 to 250, stays, and fades out over 750 to 1000.
class ItemAnimation : public QVariantAnimation
{
    Q_OBJECT
    Q_DISABLE_COPY(ItemAnimation)
    Q_PROPERTY(QByteArray propertyName READ propertyName WRITE setPropertyName)

public:
    // The target is not owned.
    ItemAnimation(QWidget *target, const QByteArray &propertyName);

    QWidget *target() const { return m_target; }
    QByteArray propertyName() const { return m_propertyName; }
    void setPropertyName(const QByteArray &name) { m_propertyName = name; }

signals:
    void stopped(kivqplayer::ItemAnimation *animation);
    void running(kivqplayer::ItemAnimation *animation);

protected:
    void updateCurrentValue(const QVariant &value) override;
    void updateState(QAbstractAnimation::State newState,
                     QAbstractAnimation::State oldState) override;

private:
    QWidget *m_target;
    QByteArray m_propertyName;
};

} // namespace kivqplayer

Q_DECLARE_METATYPE(kivqplayer::ItemAnimation *)
