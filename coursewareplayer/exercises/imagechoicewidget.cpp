/*
 * Shows a picture question from its model and writes the ticked option back to it. setModel
 * rebuilds the options from the exercise; from then on each tick or untick arrives in
 * onItemStateChanged, which unticks the rest and lets updateAnswer store the index. The check
 * boxes are the source of the answer, while the highlight is separate state that never reaches the
 * model. The position in m_items ties an item to its option, so both lists must keep the same
 * order.
 */
#include "imagechoicewidget.h"
#include "imagechoiceitemwidget.h"

#include "stage/audioplayerwidget.h"
#include "stage/textedit.h"

#include "runtime/element.h"

#include "model/elementchoiceexercise.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kivqplayer {

namespace {

constexpr int kRowHeight = 220;

} // namespace

ImageChoiceWidget::ImageChoiceWidget(QWidget *parent)
    : ChoiceExerciseContentWidget(parent)
    , m_questionEdit(new TextEdit(this))
    , m_audioWidget(new AudioPlayerWidget(true, this))
    , m_grid(new QGridLayout)
    , m_answerEdit(new TextEdit(this))
{
    setUpEditor(m_answerEdit, QStringLiteral("answer_edit"));
    // Both texts can change height with their content, and the widget's own size hint depends on
    // those heights, so each change asks for a new size.
    followDocumentHeight(m_questionEdit, 18, [this] { adjustSize(); });
    followDocumentHeight(m_answerEdit, 18, [this] { adjustSize(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(42);
    layout->addLayout(questionBlock(m_questionEdit, m_audioWidget));

    auto *options = new QHBoxLayout;
    options->setSpacing(0);
    m_grid->setHorizontalSpacing(13);
    m_grid->setVerticalSpacing(20);
    options->addLayout(m_grid);
    // The stretch takes the spare width, which keeps a row of fewer than four pictures at the
    // left.
    options->addStretch();
    layout->addLayout(options);
    layout->addSpacing(10);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("answer_panel"));
    auto *answer = new QVBoxLayout(panel);
    answer->setContentsMargins(0, 0, 0, 0);
    answer->setSpacing(6);
    auto *heading = new QLabel(tr("Answer"), panel);
    heading->setObjectName(QStringLiteral("answer_label"));
    answer->addWidget(heading);
    m_answerEdit->setParent(panel);
    answer->addWidget(m_answerEdit);
    layout->addWidget(panel);
    layout->addStretch();
}

void ImageChoiceWidget::setModel(Element *element)
{
    // The model is dropped first, so an element without a choice exercise leaves the widget empty,
    // with no old model to write to.
    m_model = nullptr;
    m_audioWidget->hide();
    clearItems();
    kiv::ElementChoiceExercise *choice = choiceOf(element);
    if (!choice)
        return;
    // This must precede the loop, because appendOptionItem resolves the picture path through
    // m_model.
    m_model = element;
    const int answer = choice->GetAnswerIndex();
    for (int i = 0; i < choice->GetOptionCount(); ++i)
        appendOptionItem(*choice->GetOptionAt(i), i == answer);
    m_questionEdit->setHtml(QString::fromStdString(choice->GetContent()));
    m_answerEdit->setHtml(QString::fromStdString(choice->GetSolution()));
    m_audioWidget->setVisible(choice->IsContentAudioResEnabled());
    if (choice->IsContentAudioResEnabled())
        m_audioWidget->setMediaUrl(
            element->resourceAbsoluteFilePath(QString::fromStdString(choice->GetContentAudioRes())),
            0, 0);
}

void ImageChoiceWidget::appendOptionItem(const kiv::ChoiceOption &option, bool isAnswer)
{
    auto *item = new ImageChoiceItemWidget(isAnswer ? Qt::Checked : Qt::Unchecked, this);
    if (m_model)
        item->setURL(m_model->resourceAbsoluteFilePath(QString::fromStdString(option.GetRes())));
    const int placed = m_items.size();
    m_items.append(item);
    // Positions fill row by row: with four columns, the sixth item (placed = 5) goes to row 1,
    // column 1.
    m_grid->addWidget(item, placed / kColumns, placed % kColumns);
    // The initial tick was set in the item's constructor, before this connection, so filling the
    // grid does not write an answer to the model.
    connect(item, &ChoiceItemWidget::stateChanged, this, &ImageChoiceWidget::onItemStateChanged);
}

void ImageChoiceWidget::clearItems()
{
    // The highlighted item is one of those about to be deleted, so the pointer goes first.
    m_highlighted = nullptr;
    qDeleteAll(m_items);
    m_items.clear();
}

void ImageChoiceWidget::onItemStateChanged(int state)
{
    auto *item = qobject_cast<ImageChoiceItemWidget *>(sender());
    if (!item)
        return;
    if (state == Qt::Checked) {
        // Unticking another item re-enters this slot with Unchecked. If option 1 was ticked and
        // option 3 is ticked now, the nested call already finds 3 as the only tick and stores it;
        // the call below stores the same index again.
        for (ImageChoiceItemWidget *other : qAsConst(m_items)) {
            if (other != item)
                other->setState(Qt::Unchecked);
        }
        itemClicked(item);
    } else {
        item->updateStyle();
    }
    updateAnswer();
}

void ImageChoiceWidget::updateAnswer()
{
    kiv::ElementChoiceExercise *choice = choiceOf(m_model);
    if (!choice)
        return;
    // With nothing ticked, -1 is stored as the answer.
    int ticked = -1;
    for (int i = 0; i < m_items.size() && ticked < 0; ++i) {
        if (m_items.at(i)->isChecked())
            ticked = i;
    }
    choice->SetAnswerIndex(ticked);
}

void ImageChoiceWidget::relayoutWidgets(int from)
{
    kiv::ElementChoiceExercise *choice = choiceOf(m_model);
    // A negative start counts as 0, and a start past the end moves nothing but still rewrites the
    // answer.
    for (int i = qMax(0, from); i < m_items.size(); ++i) {
        ImageChoiceItemWidget *item = m_items.at(i);
        m_grid->removeWidget(item);
        m_grid->addWidget(item, i / kColumns, i % kColumns);
        if (kiv::ChoiceOption *option = choice ? choice->GetOptionAt(i) : nullptr)
            option->SetId(std::to_string(i));
    }
    updateAnswer();
}

void ImageChoiceWidget::itemClicked(ImageChoiceItemWidget *item)
{
    // A repeated click keeps the highlight; a null item, from a click beside the pictures, clears
    // it.
    if (item == m_highlighted)
        return;
    if (m_highlighted)
        m_highlighted->setSelected(false);
    m_highlighted = item;
    if (item)
        item->setSelected(true);
}

void ImageChoiceWidget::mousePressEvent(QMouseEvent *event)
{
    ChoiceExerciseContentWidget::mousePressEvent(event);
    ImageChoiceItemWidget *hit = nullptr;
    for (ImageChoiceItemWidget *item : qAsConst(m_items)) {
        // The items are children of this widget, so their geometry and the event position share
        // one coordinate system.
        if (item->geometry().contains(event->pos())) {
            hit = item;
            break;
        }
    }
    itemClicked(hit);
}

QSize ImageChoiceWidget::minimumSizeHint() const
{
    const kiv::ElementChoiceExercise *choice = choiceOf(m_model);
    if (!choice)
        return QSize(820, 80);
    // Rounds up to whole rows: 5 items give (5 + 3) / 4 = 2 rows, 440 pixels, and no items give 0.
    const int rows = (m_items.size() + kColumns - 1) / kColumns;
    return QSize(800,
                 m_questionEdit->documentSize().height() + m_answerEdit->documentSize().height()
                     + kRowHeight * rows + (choice->IsContentAudioResEnabled() ? 256 : 178));
}

} // namespace kivqplayer
