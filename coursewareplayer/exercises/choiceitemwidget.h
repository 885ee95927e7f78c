#pragma once

#include <QFrame>

namespace kivqplayer {

// One option of a choice question. The style sheet keys on the class name and the `selected`
// and `right` properties, so writing either re-applies it. GUI thread only.
class ChoiceItemWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(ChoiceItemWidget)
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected)
    Q_PROPERTY(bool right READ isRight WRITE setRight)

public:
    explicit ChoiceItemWidget(QWidget *parent);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isRight() const { return m_right; }
    void setRight(bool right);

signals:
    void stateChanged(int state);

protected:
    virtual void onSelectedChanged();
    // Re-applies the style sheet to the widget after one of its properties changed.
    static void restyle(QWidget *widget);

private:
    bool m_selected = false;
    bool m_right = false;
};

} // namespace kivqplayer
