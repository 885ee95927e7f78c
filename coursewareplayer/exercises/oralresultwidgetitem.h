#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace kivqplayer {

// One named score bar of the speaking result panel: the name, a bar as wide as the value's
// share of its frame (at least 10 px) and the value. Object names "text", "slider_widget",
// "slider", "value". GUI thread.
class OralResultWidgetItem : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(OralResultWidgetItem)

public:
    OralResultWidgetItem(const QString &name, int value, QWidget *parent = nullptr);

    void updateValue(int value);
    int value() const { return m_value; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitBar();

    int m_value;
    QFrame *m_sliderWidget;
    QLabel *m_slider;
    QLabel *m_valueLabel;
};

} // namespace kivqplayer
