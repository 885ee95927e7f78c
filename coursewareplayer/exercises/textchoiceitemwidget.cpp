/*
 * Builds one option row and sizes it from its text. setText() measures the text on a single line,
 * onDocumentSizeChanged() turns that width into an editor height, and adjustSize() then applies
 * minimumSizeHint() to the row. A row that reaches the lengthy width reports it from
 * resizeEvent(), and other size changes are reported with false. m_fitting keeps the editor's own
 * size signals from re-entering this path.
 */
#include "textchoiceitemwidget.h"

#include "stage/textedit.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>

namespace kivqplayer {

namespace {

constexpr int kLineHeight = 50;
constexpr int kMinimumHeight = 83;
constexpr int kTextPadding = 26;
constexpr int kLengthyTextWidth = 199;

} // namespace

TextChoiceItemWidget::TextChoiceItemWidget(int index, Qt::CheckState state, QWidget *parent)
    : ChoiceItemWidget(parent)
    , m_bg(new QFrame(this))
    , m_indexLabel(new QLabel(this))
    , m_text(new TextEdit(this))
    , m_check(new QCheckBox(this))
    , m_index(index)
{
    setRight(state == Qt::Checked);
    m_bg->setObjectName(QStringLiteral("bg"));
    m_bg->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bg->lower();
    m_indexLabel->setObjectName(QStringLiteral("index"));
    m_indexLabel->setAlignment(Qt::AlignCenter);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setPlaceholderText(tr("Input text"));
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_text->setMinimumSize(0, 0);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    m_text->setDocumentMargin(5);
    // The editor and its viewport are separate widgets with their own enter events and cursors, so
    // both are watched.
    m_text->installEventFilter(this);
    m_text->viewport()->installEventFilter(this);
    m_check->setObjectName(QStringLiteral("check"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(40, 0, 16, 0);
    layout->setSpacing(40);
    layout->addWidget(m_indexLabel);
    layout->addWidget(m_text);
    layout->addWidget(m_check);

    connect(m_check, &QCheckBox::stateChanged, this, &ChoiceItemWidget::stateChanged);
    // Qt emits clicked for the user's clicks but not for setCheckState(), so setState() can tick
    // the box without it counting as an answer.
    connect(m_check, &QCheckBox::clicked, this, &TextChoiceItemWidget::clicked);
    connect(m_text, &TextEdit::documentSizeChanged, this,
            &TextChoiceItemWidget::onDocumentSizeChanged);
    setIndex(index);
}

void TextChoiceItemWidget::setText(const QString &html)
{
    // Followed once the new text is measured.
    m_fitting = true;
    m_text->setHtml(html);
    m_fitting = false;
    m_oneLineWidth = QFontMetrics(m_text->font()).boundingRect(m_text->toPlainText()).width();
    updateGeometry();
    onDocumentSizeChanged();
}

QString TextChoiceItemWidget::text() const
{
    // toHtml() returns markup even for a blank document, so the plain text decides.
    return m_text->toPlainText().isEmpty() ? QString() : m_text->toHtml();
}

void TextChoiceItemWidget::setIndex(int index)
{
    m_index = index;
    // Index 0 shows A and 3 shows D; the letters last up to index 25.
    m_indexLabel->setText(QChar(QLatin1Char('A').unicode() + index));
}

void TextChoiceItemWidget::setReadOnly(bool readOnly)
{
    m_text->setReadOnly(readOnly);
}

bool TextChoiceItemWidget::isChecked() const
{
    return m_check->isChecked();
}

void TextChoiceItemWidget::setState(Qt::CheckState state)
{
    m_check->setCheckState(state);
}

void TextChoiceItemWidget::setItemLengthy(bool lengthy)
{
    if (lengthy == m_lengthy)
        return;
    m_lengthy = lengthy;
    resize(lengthy ? kLengthyWidth : kNarrowWidth, minimumSizeHint().height());
    updateGeometry();
}

// Text over 199 px on one line asks for 744 before the row is marked lengthy; the resize that
// follows marks it. A document 40 high gives 66, raised to 83; one 100 high gives 126.
QSize TextChoiceItemWidget::minimumSizeHint() const
{
    // A lengthy option asks for the width too: its layout, not its own resize, sizes it.
    const int width
        = m_lengthy || oneLineWidth() > kLengthyTextWidth ? kLengthyWidth : kNarrowWidth;
    return QSize(width, qMax(m_text->documentSize().height() + kTextPadding, kMinimumHeight));
}

void TextChoiceItemWidget::onSelectedChanged()
{
    restyle(m_bg);
}

void TextChoiceItemWidget::resizeEvent(QResizeEvent *event)
{
    ChoiceItemWidget::resizeEvent(event);
    m_bg->setGeometry(rect());
    // This only switches lengthy on; a narrower size leaves the flag as it was.
    if (event->size().width() >= kLengthyWidth) {
        m_lengthy = true;
        emit contentSizeChanged(true);
    }
}

bool TextChoiceItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter && (watched == m_text || watched == m_text->viewport())) {
        m_text->setCursor(Qt::ArrowCursor);
        m_text->viewport()->setCursor(Qt::ArrowCursor);
        return true;
    }
    return ChoiceItemWidget::eventFilter(watched, event);
}

void TextChoiceItemWidget::onDocumentSizeChanged()
{
    // Fixing the height lays the document out anew; that change is this one's own.
    if (m_fitting)
        return;
    const int editorWidth = m_text->width();
    // Before the first layout the editor has no width: one line until it has.
    const int lines = editorWidth > 0 ? (oneLineWidth() - 1) / editorWidth : 0;
    // Subtracting one keeps text that exactly fills the editor on one line. At an editor width of
    // 200, text 200 wide gives 199 / 200 = 0 and a height of 50, while 450 gives 449 / 200 = 2 and
    // 150. Empty text gives -1 / 200, which truncates to 0.
    const int height = kLineHeight + kLineHeight * lines;
    if (m_text->minimumHeight() != height || m_text->maximumHeight() != height) {
        m_fitting = true;
        m_text->setFixedHeight(height);
        m_fitting = false;
    }
    adjustSize();
    emit contentSizeChanged(false);
}

} // namespace kivqplayer
