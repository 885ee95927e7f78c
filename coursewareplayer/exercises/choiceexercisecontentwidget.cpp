/*
 * Gives the choice views their common parts: the way from a runtime element to its document
 * question, editors that grow with their text, and the block of question text and sound. A view
 * builds its block with questionBlock, which also remembers the sound player for
 * onAudioTitleStateChanged. The two editing handlers look the question up again through model() on
 * each call and write straight into the document.
 */
#include "choiceexercisecontentwidget.h"

#include "stage/audioplayerwidget.h"
#include "stage/textedit.h"

#include "runtime/element.h"

#include "model/elementchoiceexercise.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

namespace kivqplayer {

ChoiceExerciseContentWidget::ChoiceExerciseContentWidget(QWidget *parent)
    : QFrame(parent)
{
}

kiv::ElementChoiceExercise *ChoiceExerciseContentWidget::choiceOf(const Element *element)
{
    if (!element || element->type() != QLatin1String(kiv::ElementChoiceExercise::kType))
        return nullptr;
    // The runtime element shows the document read-only; the learner's choice is the one
    // thing the player writes back into it.
    return dynamic_cast<kiv::ElementChoiceExercise *>(
        const_cast<kiv::Element *>(element->coreElement));
}

void ChoiceExerciseContentWidget::followDocumentHeight(TextEdit *editor, int extra,
                                                       std::function<void()> changed)
{
    // The flag is shared with the connected lambda because it must outlive this call; each editor
    // gets its own.
    auto fitting = std::make_shared<bool>(false);
    connect(editor, &TextEdit::documentSizeChanged, this, [editor, extra, changed, fitting] {
        const int height = editor->documentSize().height() + extra;
        // Both limits are compared because setFixedHeight sets both. A document 120 high with an
        // extra of 10 fixes the editor at 130, and a further signal with the same size ends here.
        if (*fitting || (editor->minimumHeight() == height && editor->maximumHeight() == height))
            return;
        *fitting = true;
        editor->setFixedHeight(height);
        // Runs with the flag still set, so size changes that the callback causes in the editor are
        // ignored too.
        changed();
        *fitting = false;
    });
}

void ChoiceExerciseContentWidget::setUpEditor(TextEdit *editor, const QString &name)
{
    editor->setObjectName(name);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setMinimumSize(0, 0);
    editor->setDocumentMargin(0);
}

// A partially checked state changes neither sound nor document, but the view is still fitted.
void ChoiceExerciseContentWidget::onAudioTitleStateChanged(int state)
{
    kiv::ElementChoiceExercise *choice = choiceOf(model());
    if (!choice || !m_contentSound)
        return;
    if (state == Qt::Unchecked) {
        m_contentSound->hide();
        m_contentSound->setMediaUrl(QString(), 0, 0);
        choice->SetContentAudioRes(std::string());
        choice->SetContentAudioResEnabled(false);
    } else if (state == Qt::Checked) {
        m_contentSound->show();
        choice->SetContentAudioResEnabled(true);
    }
    adjustSize();
}

void ChoiceExerciseContentWidget::onRandomStateChanged(int state)
{
    if (kiv::ElementChoiceExercise *choice = choiceOf(model()))
        choice->SetRandom(state == Qt::Checked);
}

// Until this has run the audio handler does nothing, as it has no player to show or hide. The
// returned layout has no parent yet, so the caller must install it. The stretch keeps the 60 by 60
// player at the left.
QVBoxLayout *ChoiceExerciseContentWidget::questionBlock(TextEdit *question,
                                                        AudioPlayerWidget *sound)
{
    m_contentSound = sound;
    setUpEditor(question, QStringLiteral("question_edit"));
    sound->setObjectName(QStringLiteral("audio_widget"));
    sound->setFixedSize(60, 60);
    sound->setContentsMargins(0, 0, 0, 0);
    auto *block = new QVBoxLayout;
    block->setSpacing(18);
    block->addWidget(question);
    auto *row = new QHBoxLayout;
    row->addWidget(sound);
    row->addStretch();
    block->addLayout(row);
    return block;
}

} // namespace kivqplayer
