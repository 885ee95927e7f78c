/*
 * Shows a choice question and takes its answer. setModel() drops the old rows, builds one row per
 * option and restores a stored choice. A user's click goes through onItemClicked(), which lets one
 * answer in, to itemClicked(), which announces and stores it, starts the sound and locks the rows.
 * Size changes from the rows and the question meet in adjustToContent(), which applies
 * minimumSizeHint() unless the view is still being built. The feedback sound is opened first and
 * played once its player reports that it is loaded.
 */
#include "textchoicewidget.h"
#include "textchoiceitemwidget.h"

#include "stage/audioplayerwidget.h"
#include "stage/textedit.h"

#include "runtime/element.h"

#include "model/elementchoiceexercise.h"

#include "base/logstream.h"
#include "enginemediaplayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace kivqplayer {

namespace {

constexpr int kWidth = 800;
constexpr int kMaximumHeight = 600;
constexpr int kEmptyHeight = 40;
constexpr int kOptionSpacing = 18;
constexpr int kPictureWidth = 207;
constexpr int kPictureHeight = 374;
constexpr int kPictureFrame = 18;
// The picture label while the question is edited.
constexpr int kEditedPictureSide = 225;

// The option's index in the question, or -1; an option is named by its id, never by a number
// read from it.
int optionIndex(const kiv::ElementChoiceExercise &choice, const std::string &id)
{
    for (int i = 0; i < choice.GetOptionCount(); ++i) {
        if (choice.GetOptionAt(i)->GetId() == id)
            return i;
    }
    return -1;
}

} // namespace

TextChoiceWidget::TextChoiceWidget(QWidget *parent)
    : ChoiceExerciseContentWidget(parent)
    , m_questionEdit(new TextEdit(this))
    , m_audioWidget(new AudioPlayerWidget(true, this))
    , m_optionsLayout(new QVBoxLayout)
    , m_imageLabel(new QLabel(tr("Select an image"), this))
{
    m_questionEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    m_questionEdit->installEventFilter(this);
    m_questionEdit->viewport()->installEventFilter(this);
    followDocumentHeight(m_questionEdit, 16, [this] { adjustToContent(); });
    m_imageLabel->setObjectName(QStringLiteral("image_label"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setSizeConstraint(QLayout::SetMaximumSize);
    auto *main = new QVBoxLayout;
    main->setSpacing(40);
    outer->addLayout(main);
    outer->addStretch(0);

    main->addLayout(questionBlock(m_questionEdit, m_audioWidget));
    main->addSpacing(4);

    auto *row = new QHBoxLayout;
    row->setSpacing(28);
    auto *options = new QVBoxLayout;
    options->setSpacing(0);
    m_optionsLayout->setSpacing(kOptionSpacing);
    options->addLayout(m_optionsLayout);
    options->addStretch();
    row->addLayout(options);
    row->addStretch();
    auto *picture = new QVBoxLayout;
    picture->setSpacing(0);
    picture->addWidget(m_imageLabel);
    picture->addStretch();
    row->addLayout(picture);
    main->addLayout(row);
}

TextChoiceWidget::~TextChoiceWidget() = default;

void TextChoiceWidget::setModel(Element *element)
{
    // The old state goes before the new element is looked at, so an element without a choice
    // leaves an empty view with no model, for which the size hint is 800 by 40.
    m_model = nullptr;
    m_audioWidget->hide();
    m_imageLabel->hide();
    clearItems();
    kiv::ElementChoiceExercise *choice = choiceOf(element);
    if (!choice)
        return;
    m_model = element;
    // While this is set, adjustToContent() does nothing, so the texts and media added below lead
    // to one resize at the end instead of one for each change.
    m_building = true;
    const int answer = choice->GetAnswerIndex();
    for (int i = 0; i < choice->GetOptionCount(); ++i)
        appendOptionItem(*choice->GetOptionAt(i), i == answer);
    m_questionEdit->setHtml(QString::fromStdString(choice->GetContent()));

    if (!choice->GetChoicedId().empty()) {
        m_answered = true;
        // An id that matches no option gives -1, which equals no row's index, so just the right
        // option is ticked. Ticking here goes through setState(), which raises no click and so
        // plays no sound.
        const int chosen = optionIndex(*choice, choice->GetChoicedId());
        for (TextChoiceItemWidget *item : qAsConst(m_items)) {
            item->setState(item->index() == chosen || item->isRight() ? Qt::Checked
                                                                      : Qt::Unchecked);
            item->setEnabled(false);
        }
        emit subItemClicked(false);
    }

    m_imageLabel->setVisible(choice->IsContentImageResEnabled());
    if (choice->IsContentImageResEnabled())
        showContentPicture(element->resourceAbsoluteFilePath(
            QString::fromStdString(choice->GetContentImageRes())));
    m_audioWidget->setVisible(choice->IsContentAudioResEnabled());
    if (choice->IsContentAudioResEnabled())
        m_audioWidget->setMediaUrl(
            element->resourceAbsoluteFilePath(QString::fromStdString(choice->GetContentAudioRes())),
            0, 0);
    m_building = false;
    adjustToContent();
}

void TextChoiceWidget::adjustToContent()
{
    if (!m_building)
        adjustSize();
}

void TextChoiceWidget::showContentPicture(const QString &path)
{
    // An empty path gives a null pixmap of 0 by 0, and the label shrinks to its 18 px frame
    // allowance.
    const QPixmap picture = path.isEmpty() ? QPixmap() : QPixmap(path);
    int width = picture.width();
    int height = picture.height();
    if (width > kPictureWidth) {
        height = height * kPictureWidth / width;
        width = kPictureWidth;
    }
    // The height is tested after the width has been fitted, so a tall picture may shrink twice.
    // One of 300 by 900 becomes 207 by 621, then 124 by 374, and its label is 142 by 392. Smaller
    // pictures are not enlarged.
    if (height > kPictureHeight) {
        width = width * kPictureHeight / height;
        height = kPictureHeight;
    }
    m_imageLabel->setFixedSize(width + kPictureFrame, height + kPictureFrame);
    if (width != picture.width() || height != picture.height())
        m_imageLabel->setPixmap(
            picture.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_imageLabel->setPixmap(picture);
}

TextChoiceItemWidget *TextChoiceWidget::createItem(int index, Qt::CheckState state)
{
    return new TextChoiceItemWidget(index, state, this);
}

void TextChoiceWidget::appendOptionItem(const kiv::ChoiceOption &option, bool isAnswer)
{
    // The count before the append is the new row's index. The row also takes over the view's
    // current lengthy state, so it matches rows that were widened earlier.
    TextChoiceItemWidget *item = createItem(m_items.size(), isAnswer ? Qt::Checked : Qt::Unchecked);
    item->setItemLengthy(m_lengthy);
    item->setText(QString::fromStdString(option.GetText()));
    item->setIndex(m_items.size());
    m_items.append(item);
    m_optionsLayout->addWidget(item);
    // Connected last, so the size signal that setText() emits above does not reach the view for a
    // row still being set up.
    connect(item, &TextChoiceItemWidget::clicked, this, &TextChoiceWidget::onItemClicked);
    connect(item, &TextChoiceItemWidget::contentSizeChanged, this,
            &TextChoiceWidget::onContentSizeChanged);
}

void TextChoiceWidget::clearItems()
{
    // Cleared before the rows are deleted, so it cannot point at a deleted one. The rows are
    // deleted at once, not later from the event loop, so this must not run from inside a signal of
    // one of them.
    m_selected = nullptr;
    m_answered = false;
    qDeleteAll(m_items);
    m_items.clear();
}

void TextChoiceWidget::onItemClicked()
{
    if (m_answered)
        return;
    auto *item = qobject_cast<TextChoiceItemWidget *>(sender());
    if (!item)
        return;
    // itemClicked() neither tests nor sets m_answered; the one-answer rule is kept here, and a
    // direct caller of itemClicked() passes it by.
    itemClicked(item);
    m_answered = true;
}

void TextChoiceWidget::itemClicked(TextChoiceItemWidget *item)
{
    if (item != m_selected) {
        if (m_selected && m_selected->isSelected())
            m_selected->setSelected(false);
        m_selected = item;
        // A directly connected listener runs before the chosen id is stored below. It must not
        // replace the model, since that would delete the row still in use here.
        emit subItemClicked(item->isRight());
        item->setSelected(true);
        kiv::ElementChoiceExercise *choice = choiceOf(m_model);
        const kiv::ChoiceOption *option = choice ? choice->GetOptionAt(item->index()) : nullptr;
        if (option)
            choice->SetChoicedId(option->GetId());
        playFeedback(item->isRight());
    }
    // The click has toggled just one box, so every row is set anew. With B right and D chosen, B
    // and D end up ticked and the others clear.
    for (TextChoiceItemWidget *each : qAsConst(m_items)) {
        each->setState(each == item || each->isRight() ? Qt::Checked : Qt::Unchecked);
        each->setEnabled(false);
    }
}

void TextChoiceWidget::onImageTitleStateChanged(int state)
{
    kiv::ElementChoiceExercise *choice = choiceOf(m_model);
    if (!choice)
        return;
    if (state == Qt::Unchecked) {
        m_imageLabel->setPixmap(QPixmap());
        m_imageLabel->hide();
        m_imageLabel->setFixedSize(kEditedPictureSide, kEditedPictureSide);
        // The stored picture path is dropped, not kept aside; checking the title again enables the
        // picture but brings back neither path nor pixmap.
        choice->SetContentImageRes(std::string());
        choice->SetContentImageResEnabled(false);
    } else if (state == Qt::Checked) {
        m_imageLabel->setFixedSize(kEditedPictureSide, kEditedPictureSide);
        m_imageLabel->show();
        choice->SetContentImageResEnabled(true);
    }
    adjustToContent();
}

QString TextChoiceWidget::feedbackSoundPath(bool right)
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(right ? QStringLiteral("resources/audio/right.mp3")
                        : QStringLiteral("resources/audio/wrong.mp3"));
}

void TextChoiceWidget::playFeedback(bool right)
{
    const QString path = feedbackSoundPath(right);
    // A missing sound is logged and skipped; the answer is already stored and stays valid.
    if (!QFile::exists(path)) {
        kivqbase::logStream(0) << "can not find mp3 file:" << path;
        return;
    }
    if (!m_feedbackPlayer) {
        m_feedbackPlayer = std::make_unique<kiv::EngineMediaPlayer>();
        // Connected once, when the player is created and before open(), so the loaded status that
        // starts playback is not missed. Later sounds reuse the same player.
        connect(m_feedbackPlayer.get(), &kiv::EngineMediaPlayer::mediaStatusChanged, this,
                &TextChoiceWidget::onMediaStatusChanged);
    }
    m_feedbackPlayer->open(path, QString(), QByteArray(), 0, -1, 5);
}

void TextChoiceWidget::onMediaStatusChanged(int status)
{
    if (status == kiv::EngineMediaPlayer::Loaded && m_feedbackPlayer)
        m_feedbackPlayer->play();
}

void TextChoiceWidget::onContentSizeChanged(bool lengthy)
{
    if (lengthy && !m_lengthy) {
        // Set before the loop, because widening a row can make it report lengthy in turn, and that
        // report must not start the loop again.
        m_lengthy = true;
        for (TextChoiceItemWidget *item : qAsConst(m_items))
            item->setItemLengthy(true);
    }
    adjustToContent();
}

QSize TextChoiceWidget::minimumSizeHint() const
{
    const kiv::ElementChoiceExercise *choice = choiceOf(m_model);
    if (!choice)
        return QSize(kWidth, kEmptyHeight);
    int options = 0;
    for (const TextChoiceItemWidget *item : m_items)
        options += item->minimumSizeHint().height();
    // There is one gap fewer than there are rows. Two rows of 83 take 166 + 18 = 184; with a
    // question 30 high and neither sound nor picture the total is 30 + 16 + 184 + 124 = 354.
    if (!m_items.isEmpty())
        options += kOptionSpacing * (m_items.size() - 1);
    // The picture stands beside the options, so the taller of the two counts, not their sum.
    if (choice->IsContentImageResEnabled())
        options = qMax(options, m_imageLabel->height());
    const int height = m_questionEdit->documentSize().height()
        + (choice->IsContentAudioResEnabled() ? 94 : 16) + options + 124;
    return QSize(kWidth, qMin(kMaximumHeight, height));
}

bool TextChoiceWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter
        && (watched == m_questionEdit || watched == m_questionEdit->viewport())) {
        m_questionEdit->setCursor(Qt::ArrowCursor);
        m_questionEdit->viewport()->setCursor(Qt::ArrowCursor);
        // Consuming the event keeps the editor from handling the enter itself after the arrow
        // cursor is set.
        return true;
    }
    return ChoiceExerciseContentWidget::eventFilter(watched, event);
}

} // namespace kivqplayer
