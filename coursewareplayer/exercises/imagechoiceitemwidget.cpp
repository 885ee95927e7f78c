/*
 * Builds one picture option from a label that fills the layout and a check box that floats over
 * it. The check box alone holds the ticked state, and its stateChanged signal is passed on as the
 * option's own, which is how the owning widget learns of a tick. Selection and state changes both
 * end in a restyle of the label.
 */
#include "imagechoiceitemwidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace kivqplayer {

ImageChoiceItemWidget::ImageChoiceItemWidget(Qt::CheckState state, QWidget *parent)
    : ChoiceItemWidget(parent)
    , m_image(new QLabel(tr("Select an image"), this))
    , m_check(new QCheckBox(this))
{
    m_image->setObjectName(QStringLiteral("image_label"));
    m_image->setScaledContents(true);
    m_check->setObjectName(QStringLiteral("check"));
    m_check->setCheckState(state);
    m_check->adjustSize();
    // The check box is outside the layout, so its place is fixed here.
    m_check->move(138, 146);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 12, 20);
    layout->setSpacing(0);
    layout->addWidget(m_image);
    connect(m_check, &QCheckBox::stateChanged, this, &ChoiceItemWidget::stateChanged);
}

void ImageChoiceItemWidget::setURL(const QString &path)
{
    m_image->setPixmap(QPixmap(path));
}

bool ImageChoiceItemWidget::isChecked() const
{
    return m_check->isChecked();
}

void ImageChoiceItemWidget::setState(Qt::CheckState state)
{
    m_check->setCheckState(state);
    updateStyle();
}

void ImageChoiceItemWidget::updateStyle()
{
    restyle(m_image);
}

void ImageChoiceItemWidget::onSelectedChanged()
{
    updateStyle();
}

void ImageChoiceItemWidget::resizeEvent(QResizeEvent *event)
{
    ChoiceItemWidget::resizeEvent(event);
    m_check->raise();
}

} // namespace kivqplayer
