/*
 * Places a live editor in a proxy widget over a painted frame and keeps its text in step with the
 * runtime element. The document's digits-only setting picks one of two editors at construction and
 * does not change later; the other editor's pointer stays null, so the mode is tested before
 * either is touched. Element text reaches the editor through onUpdateFromElement and
 * onElementChanged, and typed text returns through writeBack. A focus change also repaints,
 * because paint picks the frame picture by focus.
 */
#include "inputtextelementitem.h"
#include "event.h"
#include "graphicsproxywidget.h"
#include "lineedit.h"
#include "sceneevent.h"
#include "textedit.h"

#include "runtime/inputtextelement.h"

#include "model/elementinputtext.h"

#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>

namespace kivqplayer {

namespace {

// The wide size limits leave the editor's size to the proxy's geometry, and the transparent
// background lets the painted frame show through.
const char kLineStyle[]
    = "QLineEdit {min-height:0px;max-height:9999px;min-width:0px;max-width:9999px;"
      "background:transparent;border:none;padding:0;color:#333333;}\n"
      "QLineEdit:hover,QLineEdit::focus {min-height:0px;max-height:9999px;min-width:0px;"
      "max-width:9999px;border:none;background:transparent;color:#333333;}";
const char kTextStyle[]
    = "QTextEdit {min-height:0px;max-height:9999px;min-width:0px;max-width:9999px;"
      "background:transparent;border:none;padding:0;color:#333333;}\n"
      "QTextEdit:hover,QTextEdit::focus {min-height:0px;max-height:9999px;min-width:0px;"
      "max-width:9999px;border:none;background:transparent;color:#333333;}";
// Used when the element sets no maximum length, both as the digit count in the number pattern and
// as the line editor's length limit.
constexpr int kNoLimit = 999;

// Null when the element's document part is not an input text, so the result is tested before use.
const kiv::ElementInputText *documentInput(const Element *element)
{
    return dynamic_cast<const kiv::ElementInputText *>(element->coreElement);
}

InputTextElement *inputElement(Element *element)
{
    return dynamic_cast<InputTextElement *>(element);
}

// Starts from the editor's present font, so its family and weight stay; a pixel size of 0 or less
// keeps the present size as well.
void setEditorFont(QWidget *editor, int pixelSize)
{
    QFont font = editor->font();
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias
                                               | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    editor->setFont(font);
}

} // namespace

InputTextElementItem::InputTextElementItem(LayerItem *layerItem, Element *element,
                                           QGraphicsItem *parent)
    : ElementItem(layerItem, element, parent)
    , m_digitsOnly(documentInput(element) && documentInput(element)->GetDigitalOnly())
    , m_proxy(new GraphicsProxyWidget(this))
{
    // Qt calls paint only while this flag is clear, and the frame is drawn there.
    setFlag(ItemHasNoContents, false);
    InputTextElement *input = inputElement(element);
    const int fontSize = input ? input->GetFontSize() : 0;
    QWidget *shown;
    if (m_digitsOnly) {
        m_lineEdit = new LineEdit;
        m_lineEdit->setContextMenuPolicy(Qt::NoContextMenu);
        m_lineEdit->setStyleSheet(QString::fromLatin1(kLineStyle));
        shown = m_lineEdit;
    } else {
        m_textEdit = new TextEdit;
        m_textEdit->setReadOnly(false);
        m_textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_textEdit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_textEdit->setStyleSheet(QString::fromLatin1(kTextStyle));
        shown = m_textEdit;
    }
    shown->setObjectName(QStringLiteral("edit"));
    setEditorFont(shown, fontSize);

    // The editor is created without a parent because a proxy embeds top-level widgets only; the
    // proxy owns it from here on.
    m_proxy->setWidget(shown);
    m_proxy->setWindowFrameMargins(0, 0, 0, 0);
    m_proxy->setContentsMargins(0, 0, 0, 0);
    m_proxy->setFlag(ItemClipsChildrenToShape);
    m_proxy->setFlag(ItemIsFocusable);
    // Lets the geometry make the proxy smaller than the editor's own minimum size.
    m_proxy->setMinimumSize(0, 0);

    if (m_digitsOnly) {
        connectEditor(m_lineEdit);
        connect(m_lineEdit, &QLineEdit::returnPressed, this, &InputTextElementItem::writeBack);
        // No null test is needed: m_digitsOnly is true only if this cast succeeded in the
        // initializer list.
        const int longest = documentInput(element)->GetMaxLength();
        // With a maximum of 3 the pattern takes an optional minus, one to three digits, a point
        // and one or two decimals, such as -123.45. QLineEdit emits returnPressed only for text
        // its validator accepts, so Return writes back only text of this form.
        const QRegularExpression pattern(
            QStringLiteral("^-?\\d{1,%1}\\.\\d{1,2}$").arg(longest > 0 ? longest : kNoLimit));
        // setValidator does not take ownership; the editor deletes the validator as its parent.
        m_lineEdit->setValidator(new QRegularExpressionValidator(pattern, m_lineEdit));
    } else {
        connectEditor(m_textEdit);
    }
}

template<typename Editor> void InputTextElementItem::connectEditor(Editor *editor)
{
    // The frame shows whether the editor has the focus.
    connect(editor, &Editor::focusIn, this, [this] {
        update();
        sendSceneEvent(*this, Event::InputFocusIn);
    });
    connect(editor, &Editor::focusOut, this, [this] {
        // Comes first so that a handler of the focus event already finds the new text in the
        // element.
        writeBack();
        update();
        sendSceneEvent(*this, Event::InputFocusOut);
    });
    connect(editor, &Editor::clicked, this, [this] { sendSceneEvent(*this, Event::Click); });
}

QWidget *InputTextElementItem::editor() const
{
    return m_digitsOnly ? static_cast<QWidget *>(m_lineEdit) : m_textEdit;
}

QString InputTextElementItem::editorText() const
{
    return m_digitsOnly ? m_lineEdit->text() : m_textEdit->toPlainText();
}

void InputTextElementItem::writeBack()
{
    // The cast decides which address is passed. LayerItem::onElementChanged skips the item whose
    // ElementItem address equals the sender, and since QObject is the first base, a plain this
    // would be a different address and the editor would get its own text back.
    if (InputTextElement *input = inputElement(element()))
        input->setCurrentText(editorText(), static_cast<ElementItem *>(this));
}

void InputTextElementItem::onUpdateFromElement()
{
    InputTextElement *input = inputElement(element());
    if (input) {
        if (m_digitsOnly) {
            m_lineEdit->setPlaceholderText(input->placeholderText());
            // The limit is set before the text because setText cuts the text to whatever limit is
            // in force at that moment.
            m_lineEdit->setMaxLength(input->maxLength() < 1 ? kNoLimit : input->maxLength());
            m_lineEdit->setText(input->currentText());
        } else {
            m_textEdit->setPlaceholderText(input->placeholderText());
            m_textEdit->setText(input->currentText());
        }
    }
    // The insets keep the text off the frame. For an area of 200 by 100 the line editor gets 176
    // by 100 at (12, 0), the text editor 176 by 89 at (12, 7), which leaves 4 below it.
    const QRectF area = originRect();
    if (m_digitsOnly)
        m_proxy->setGeometry(QRectF(12, 0, area.width() - 24, area.height()));
    else
        m_proxy->setGeometry(QRectF(12, 7, area.width() - 24, area.height() - 11));
}

void InputTextElementItem::onElementChanged(int code)
{
    InputTextElement *input = inputElement(element());
    if (code != Element::TextChange || !input)
        return;
    QWidget *shown = editor();
    // Keeps the editor from announcing a text that came from the element as if it had been typed.
    // The earlier blocking state is put back afterwards, so a caller that had already blocked the
    // signals keeps them blocked.
    const bool blocked = shown->blockSignals(true);
    if (m_digitsOnly)
        m_lineEdit->setText(input->currentText());
    else
        m_textEdit->setText(input->currentText());
    shown->blockSignals(blocked);
}

QPixmap InputTextElementItem::nineParts(const QPixmap &picture, const QSize &size)
{
    QPixmap frame(size);
    // A new pixmap holds undefined pixels, and this fill is also the whole result when the picture
    // is null.
    frame.fill(Qt::transparent);
    if (picture.isNull())
        return frame;
    // The corners are copied one to one, the edges stretch along one axis and the centre along
    // both. For a picture 40 wide and a frame 200 wide, the source middle of 8 pixels is stretched
    // over 168, between corners of 16.
    const int b = kFrameBorder;
    const int iw = picture.width(), ih = picture.height();
    const int w = size.width(), h = size.height();
    QPainter painter(&frame);
    painter.drawPixmap(QRect(0, 0, b, b), picture, QRect(0, 0, b, b));
    painter.drawPixmap(QRect(w - b, 0, b, b), picture, QRect(iw - b, 0, b, b));
    painter.drawPixmap(QRect(0, h - b, b, b), picture, QRect(0, ih - b, b, b));
    painter.drawPixmap(QRect(w - b, h - b, b, b), picture, QRect(iw - b, ih - b, b, b));
    painter.drawPixmap(QRect(b, 0, w - 2 * b, b), picture, QRect(b, 0, iw - 2 * b, b));
    painter.drawPixmap(QRect(b, h - b, w - 2 * b, b), picture, QRect(b, ih - b, iw - 2 * b, b));
    painter.drawPixmap(QRect(0, b, b, h - 2 * b), picture, QRect(0, b, b, ih - 2 * b));
    painter.drawPixmap(QRect(w - b, b, b, h - 2 * b), picture, QRect(iw - b, b, b, ih - 2 * b));
    painter.drawPixmap(QRect(b, b, w - 2 * b, h - 2 * b), picture,
                       QRect(b, b, iw - 2 * b, ih - 2 * b));
    return frame;
}

void InputTextElementItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const bool focused = editor() && editor()->hasFocus();
    const QRectF area = originRect();
    // Fractions are cut off, so an area less than one pixel wide or high counts as empty and is
    // not painted.
    const QSize size(int(area.width()), int(area.height()));
    if (size.isEmpty())
        return;
    // The pictures are vector drawings: rendered and stretched again only when the focus or
    // the size changed, not on every paint. A missing one is looked for again on the next.
    if (m_frame.size() != size || m_frameFocused != focused) {
        // The first paint always gets here, as an unset m_frame has size 0 by 0 and the empty size
        // has already returned.
        const QPixmap picture(
            focused
                ? QStringLiteral(":/kivqplayer/style/images/player/elements/inputbox_active.svg")
                : QStringLiteral(":/kivqplayer/style/images/player/elements/inputbox_normal.svg"));
        if (picture.isNull())
            return;
        m_frame = nineParts(picture, size);
        m_frameFocused = focused;
    }
    painter->drawPixmap(
        QRect(qRound(area.x()), qRound(area.y()), qRound(area.width()), qRound(area.height())),
        m_frame);
}

} // namespace kivqplayer
