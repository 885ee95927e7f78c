/*
 * Chooses the view for a question's option type and shows it in a scroll area without a horizontal
 * bar. setModel finds the document question, makes the view, fills and sizes it, forwards its
 * signals and only then hands it to the area. For an element that is no choice question, or an
 * unknown option type, the area stays empty and contentWidget gives null.
 */
#include "choiceexercisewidget.h"
#include "audiochoicewidget.h"
#include "imagechoicewidget.h"

#include "model/elementchoiceexercise.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace kivqplayer {

namespace {

enum OptionType { TextOption = 0, SoundOption = 1, PictureOption = 2 };

// The views are made without a parent, since the scroll area takes ownership when setModel hands
// them over.
ChoiceExerciseContentWidget *makeView(int optionType)
{
    switch (optionType) {
    case TextOption:
        return new TextChoiceWidget(nullptr);
    case SoundOption:
        return new AudioChoiceWidget(nullptr);
    case PictureOption:
        return new ImageChoiceWidget(nullptr);
    default:
        return nullptr;
    }
}

} // namespace

ChoiceExerciseWidget::ChoiceExerciseWidget(QWidget *parent)
    : QWidget(parent)
    , m_area(new QScrollArea(this))
{
    m_area->setObjectName(QStringLiteral("area"));
    m_area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setFrameShadow(QFrame::Plain);
    m_area->setLineWidth(0);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport is a widget of its own and does not take these attributes from the area, so
    // both are set.
    for (QWidget *widget : { static_cast<QWidget *>(m_area), m_area->viewport() }) {
        widget->setAttribute(Qt::WA_NoSystemBackground);
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 40, 10, 0);
    layout->addWidget(m_area);
}

ChoiceExerciseWidget::~ChoiceExerciseWidget()
{
    // The area and the view in it go while this object is still a ChoiceExerciseWidget, ahead of
    // the child clean-up in the QWidget destructor.
    delete m_area;
}

ChoiceExerciseContentWidget *ChoiceExerciseWidget::contentWidget() const
{
    return qobject_cast<ChoiceExerciseContentWidget *>(m_area->widget());
}

void ChoiceExerciseWidget::setModel(Element *element)
{
    const kiv::ElementChoiceExercise *choice = ChoiceExerciseContentWidget::choiceOf(element);
    if (!choice) {
        m_area->setAutoFillBackground(false);
        return;
    }
    ChoiceExerciseContentWidget *view = makeView(choice->GetOptionType());
    m_area->setAutoFillBackground(false);
    if (!view)
        return;
    // The area is not set to resize its widget, so the view must be filled and have its full size
    // before it goes in.
    view->setModel(element);
    view->adjustSize();
    connect(view, &ChoiceExerciseContentWidget::subItemClicked, this,
            &ChoiceExerciseWidget::subItemClicked);
    connect(view, &ChoiceExerciseContentWidget::nextPage, this, &ChoiceExerciseWidget::nextPage);
    m_area->setWidget(view);
}

} // namespace kivqplayer
