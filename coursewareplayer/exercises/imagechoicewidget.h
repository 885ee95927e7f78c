#pragma once

#include "choiceexercisecontentwidget.h"

#include <QList>

class QGridLayout;

namespace kiv {
class ChoiceOption;
}

namespace kivqplayer {

class AudioPlayerWidget;
class ImageChoiceItemWidget;

// The view of a question with picture options: the question, its optional sound, the
// pictures four to a row and the solution. Ticking a picture makes it the question's answer
// (at most one is ticked); clicking one only highlights it. It takes no answer from the
// learner and so never reports one. GUI thread only.
class ImageChoiceWidget : public ChoiceExerciseContentWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(ImageChoiceWidget)

public:
    static constexpr int kColumns = 4;

    explicit ImageChoiceWidget(QWidget *parent);

    Element *model() const override { return m_model; }
    void setModel(Element *element) override;

    void appendOptionItem(const kiv::ChoiceOption &option, bool isAnswer);
    void itemClicked(ImageChoiceItemWidget *item);
    // The answer becomes the first ticked option, or none.
    void updateAnswer();
    // Editing: puts the items from position `from` on back in the grid in their order, gives
    // their options their positions as ids, and writes the answer again.
    void relayoutWidgets(int from);

    const QList<ImageChoiceItemWidget *> &items() const { return m_items; }
    ImageChoiceItemWidget *highlightedItem() const { return m_highlighted; }
    TextEdit *questionEdit() const { return m_questionEdit; }
    TextEdit *answerEdit() const { return m_answerEdit; }
    AudioPlayerWidget *audioWidget() const { return m_audioWidget; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void onItemStateChanged(int state);
    void clearItems();

    TextEdit *m_questionEdit;
    AudioPlayerWidget *m_audioWidget;
    QGridLayout *m_grid;
    TextEdit *m_answerEdit;
    Element *m_model = nullptr;
    QList<ImageChoiceItemWidget *> m_items;
    ImageChoiceItemWidget *m_highlighted = nullptr;
};

} // namespace kivqplayer
