#pragma once

#include <QFrame>

#include <functional>

namespace kiv {
class ElementChoiceExercise;
}

class QVBoxLayout;

namespace kivqplayer {

class AudioPlayerWidget;
class Element;
class TextEdit;

// The content of a choice question's host: one view per kind of option. GUI thread only.
class ChoiceExerciseContentWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(ChoiceExerciseContentWidget)

public:
    explicit ChoiceExerciseContentWidget(QWidget *parent);

    // Null before setModel.
    virtual Element *model() const = 0;
    virtual void setModel(Element *element) = 0;

    // The document question behind a "choiceQuestion" element; null for anything else. The
    // views write the learner's choice into it.
    static kiv::ElementChoiceExercise *choiceOf(const Element *element);

    // Editing handlers: they change only the document and this view, and nothing in the
    // player connects them. Unchecked (0) takes the question's sound away: its player hidden
    // and emptied, its resource cleared and disabled; Checked (2) shows the player and enables
    // the sound. The view then fits its content. Without a model nothing happens.
    void onAudioTitleStateChanged(int state);
    // The exercise's random flag becomes (state is Checked).
    void onRandomStateChanged(int state);

signals:
    void subItemClicked(bool answer);
    void nextPage();

protected:
    // Keeps the editor's fixed height at its document's height plus the extra, and calls
    // changed after each new height. The height is set only when it differs, and the layout
    // that setting it causes is not followed again, so a long text settles.
    void followDocumentHeight(TextEdit *editor, int extra, std::function<void()> changed);
    // A plain editor of the view's texts: no scroll bars, no least size, no margin.
    static void setUpEditor(TextEdit *editor, const QString &name);
    // The question above the compact player of its sound, as every view lays them out; the
    // player is the one the audio handler shows and hides.
    QVBoxLayout *questionBlock(TextEdit *question, AudioPlayerWidget *sound);

private:
    AudioPlayerWidget *m_contentSound = nullptr;
};

} // namespace kivqplayer
