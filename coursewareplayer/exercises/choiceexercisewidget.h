#pragma once

#include <QWidget>

class QScrollArea;

namespace kivqplayer {

class ChoiceExerciseContentWidget;
class Element;

// The host of a choice question on the stage: a scroll area around the one view that suits
// the question's first option (text, sound or picture), or around nothing for other
// questions. GUI thread only.
class ChoiceExerciseWidget : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(ChoiceExerciseWidget)

public:
    explicit ChoiceExerciseWidget(QWidget *parent = nullptr);
    ~ChoiceExerciseWidget() override;

    // Called once.
    void setModel(Element *element);
    // Null when the question has no view.
    ChoiceExerciseContentWidget *contentWidget() const;
    QScrollArea *scrollArea() const { return m_area; }

signals:
    void subItemClicked(bool answer);
    void nextPage();

private:
    QScrollArea *m_area;
};

} // namespace kivqplayer
