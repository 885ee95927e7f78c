#pragma once

#include "choiceexercisecontentwidget.h"

#include <QList>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace kiv {
class ChoiceOption;
class EngineMediaPlayer;
} // namespace kiv

namespace kivqplayer {

class AudioPlayerWidget;
class TextChoiceItemWidget;

// The view of a question with text options: the question, its optional sound and picture,
// and one option per row. It takes one answer: the chosen option's id goes into the
// document, its rightness out as subItemClicked, a right or wrong sound plays, and from then
// on the chosen and the right option stay ticked and nothing takes input. A view built for a
// document that holds a choice shows it that way at once, silently. GUI thread only.
class TextChoiceWidget : public ChoiceExerciseContentWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TextChoiceWidget)

public:
    explicit TextChoiceWidget(QWidget *parent);
    ~TextChoiceWidget() override;

    Element *model() const override { return m_model; }
    void setModel(Element *element) override;
    virtual TextChoiceItemWidget *createItem(int index, Qt::CheckState state);

    void appendOptionItem(const kiv::ChoiceOption &option, bool isAnswer);
    void itemClicked(TextChoiceItemWidget *item);
    // Editing handler, as the audio one: Unchecked empties and hides the picture label, fixed
    // at its editing size, and clears and disables the question's picture; Checked shows the
    // label at that size and enables the picture.
    void onImageTitleStateChanged(int state);

    const QList<TextChoiceItemWidget *> &items() const { return m_items; }
    bool isAnswered() const { return m_answered; }
    bool isLengthy() const { return m_lengthy; }
    TextEdit *questionEdit() const { return m_questionEdit; }
    QLabel *imageLabel() const { return m_imageLabel; }
    AudioPlayerWidget *audioWidget() const { return m_audioWidget; }
    // Null until the first feedback sound.
    kiv::EngineMediaPlayer *feedbackPlayer() const { return m_feedbackPlayer.get(); }
    // Where the right and the wrong sound are looked for, beside the application.
    static QString feedbackSoundPath(bool right);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onItemClicked();
    void onContentSizeChanged(bool lengthy);
    void onMediaStatusChanged(int status);
    void clearItems();
    // The size follows the content, once the view is built.
    void adjustToContent();
    void showContentPicture(const QString &path);
    void playFeedback(bool right);

    TextEdit *m_questionEdit;
    AudioPlayerWidget *m_audioWidget;
    QVBoxLayout *m_optionsLayout;
    QLabel *m_imageLabel;
    Element *m_model = nullptr;
    QList<TextChoiceItemWidget *> m_items;
    TextChoiceItemWidget *m_selected = nullptr;
    bool m_lengthy = false;
    bool m_answered = false;
    bool m_building = false;
    std::unique_ptr<kiv::EngineMediaPlayer> m_feedbackPlayer;
};

} // namespace kivqplayer
