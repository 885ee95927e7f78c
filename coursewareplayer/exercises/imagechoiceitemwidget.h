#pragma once

#include "choiceitemwidget.h"

class QCheckBox;
class QLabel;

namespace kivqplayer {

// A picture option: the picture with a check box over its lower right corner. Ticking it
// makes the option the answer; its `right` stays false. GUI thread only.
class ImageChoiceItemWidget : public ChoiceItemWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(ImageChoiceItemWidget)
    Q_PROPERTY(bool checked READ isChecked)

public:
    ImageChoiceItemWidget(Qt::CheckState state, QWidget *parent);

    // A picture that cannot be read leaves the label empty.
    void setURL(const QString &path);
    bool isChecked() const;
    void setState(Qt::CheckState state);
    void updateStyle();

    QLabel *imageLabel() const { return m_image; }
    QCheckBox *checkBox() const { return m_check; }

protected:
    void onSelectedChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_image;
    QCheckBox *m_check;
};

} // namespace kivqplayer
