/*
 * Shows a text element in an embedded editor and keeps the runtime element in step with it. Html
 * passes through prepareHtml, which fills the placeholders and bounds the length, then into the
 * editor, and updateCurrentContent writes the editor's result back to the element. An assigned
 * text takes over the look of the text it replaces, or fills the document's own placeholder when
 * the editor is empty. Most loads block the editor's signals, so a load does not look like a
 * selection made by the reader. Mouse handling follows from whether the element or an ancestor is
 * interactive.
 */
#include "textcontentitem.h"
#include "elementitem.h"
#include "graphicsproxywidget.h"
#include "stagelimits.h"
#include "textedit.h"

#include "runtime/courseware.h"
#include "runtime/page.h"
#include "runtime/textelement.h"

#include "model/elementtext.h"
#include "model/propertyshape.h"

#include "logstream.h"
#include "utility.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtMath>

namespace kivqplayer {

const QString TextContentItem::kUserFlag = QStringLiteral("{user}");
const QString TextContentItem::kAccuracyFlag = QStringLiteral("{accuracy}");
const QString TextContentItem::kEmpty = QStringLiteral("{empty}");
const QString TextContentItem::kFontFamily = QStringLiteral("Source Han Sans CN Regular");

namespace {

// Set on the blocks whose fixed line height became a ratio, for the way back.
constexpr int kRatioLineHeight = QTextFormat::UserProperty + 1;

const kiv::ElementText *documentText(const Element *element)
{
    return dynamic_cast<const kiv::ElementText *>(element->coreElement);
}

TextElement *textElement(Element *element)
{
    return dynamic_cast<TextElement *>(element);
}

// The tallest font of the block's fragments, 0 without fragments.
int tallestFragmentFont(const QTextBlock &block)
{
    int tallest = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid())
            tallest = qMax(tallest, QFontMetrics(fragment.charFormat().font()).height());
    }
    return tallest;
}

// The cursor has no selection, so the format replaces that of this one block and leaves its
// neighbours alone.
void setBlockFormat(QTextDocument *document, const QTextBlock &block,
                    const QTextBlockFormat &format)
{
    QTextCursor cursor(document);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
}

// Wrapping is turned off just for a value with nothing after its first comma: "12" and "12," give
// NoWrap, while "12,5" and an empty value wrap.
QTextOption::WrapMode wrapModeFor(const std::string &lineLetters)
{
    if (lineLetters.empty())
        return QTextOption::WrapAtWordBoundaryOrAnywhere;
    const std::size_t comma = lineLetters.find(',');
    return comma != std::string::npos && comma + 1 < lineLetters.size()
        ? QTextOption::WrapAtWordBoundaryOrAnywhere
        : QTextOption::NoWrap;
}

} // namespace

TextContentItem::TextContentItem(ElementItem *item)
    : ContentItem(item)
    , m_proxy(new GraphicsProxyWidget(this))
    , m_edit(new TextEdit)
{
    // Needed for paint() to be called, which draws the fill and border behind the editor.
    setFlag(ItemHasNoContents, false);
    m_edit->setMinimumSize(0, 0);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setReadOnly(true);
    m_edit->setUndoRedoEnabled(false);
    QFont font = m_edit->font();
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias
                                               | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    m_edit->setFont(font);

    m_proxy->setWidget(m_edit);
    m_proxy->setWindowFrameMargins(0, 0, 0, 0);
    m_proxy->setContentsMargins(0, 0, 0, 0);
    m_proxy->setFlag(ItemClipsToShape);
    m_proxy->setFlag(ItemIsSelectable);
    m_proxy->setMinimumSize(0, 0);

    m_edit->document()->setIndentWidth(40);
    m_edit->setDocumentMargin(8);
    if (const kiv::ElementText *text = documentText(element()))
        m_edit->setWordWrapMode(wrapModeFor(text->GetLineLetters()));
    updateEditStyleSheet(Qt::black, 18);
}

TextContentItem::~TextContentItem()
{
    // The body runs before the base destructor deletes the child items, so the editor still exists
    // here and can give up the focus.
    m_edit->clearFocus();
}

// The color reaches the selected text alone; the normal text color is fixed in the sheet. The
// first arg() call fills %1 and %2 together, which leaves %3 for the size.
void TextContentItem::updateEditStyleSheet(const QColor &color, int pixelSize)
{
    m_edit->setStyleSheet(
        QStringLiteral("QTextEdit,QTextEdit:focus{background:transparent;border:none;"
                       "color:#333333;selection-background-color:#b9cdf7;font-family:\"%1\";"
                       "selection-color:%2;font-size:%3px;}")
            .arg(kFontFamily, color.name())
            .arg(pixelSize));
}

// Without a user name the user flag stays in the text. The empty flag is removed here, so a caller
// that wants to put something in its place must do so before the call.
QString TextContentItem::prepareHtml(const QString &html) const
{
    QString prepared = html;
    if (!m_userName.isEmpty())
        prepared.replace(kUserFlag, m_userName);
    prepared.remove(kEmpty);
    if (prepared.contains(kAccuracyFlag)) {
        const Page *page = element()->page();
        const double rate
            = page && page->courseware() ? page->courseware()->widgetCorrectRate() : 0.0;
        // With two significant digits the 'g' format would print 100 as 1e+02, so a full rate gets
        // three. A rate of 0.856 shows as 86%.
        const int precision = qFuzzyCompare(rate, 1.0) ? 3 : 2;
        QString shown = QStringLiteral("%1%").arg(QString::number(rate * 100, 'g', precision));
        // A rate that is not a number, as 0 divided by 0 gives, is shown as zero.
        if (shown == QLatin1String("nan%"))
            shown = QStringLiteral("0%");
        prepared.replace(kAccuracyFlag, shown);
    }
    prepared.remove(QStringLiteral("margin:8px;"));
    // Laying out a text of megabytes holds the GUI thread for minutes.
    const int bound = stagelimits::textChars();
    if (prepared.size() > bound) {
        // A surrogate pair is not split: with a bound of 65536, a high surrogate as the last unit
        // kept moves the cut to 65535. The count includes the html markup, not just the visible
        // characters.
        const int cut = prepared.at(bound - 1).isHighSurrogate() ? bound - 1 : bound;
        kivqbase::logStream(2) << "Cut a text of" << prepared.size() << "characters to" << cut
                               << "in element" << element()->id();
        prepared.truncate(cut);
    }
    return prepared;
}

// Loads the current html if there is any, and sets the proxy's geometry in either case, so a
// change of size alone takes effect too.
void TextContentItem::updateFromElement()
{
    const kiv::ElementText *text = documentText(element());
    TextElement *runtime = textElement(element());
    const QString html = runtime ? runtime->currentHtml() : QString();
    if (!html.isEmpty()) {
        {
            const QSignalBlocker block(m_edit);
            m_edit->setHtml(prepareHtml(html));
            m_edit->setVerticalScrollBarPolicy(text && text->IsTextArea() ? Qt::ScrollBarAsNeeded
                                                                          : Qt::ScrollBarAlwaysOff);
        }
        // The signals were blocked during the load, so the write-back is done by hand. From here
        // on the element's current html is the editor's version, with the flags that were filled
        // or removed gone.
        updateCurrentContent();
    }
    QRectF area = rect();
    const bool ownHtmlEmpty = !text || text->content.empty();
    // An unwrapped, left-aligned, left-to-right text gets a proxy no wider than it needs. An ideal
    // width of 100 needs 124: in an area of 300 the proxy becomes 124 wide, in one of 120 it stays
    // at 120.
    if (!ownHtmlEmpty && m_edit->wordWrapMode() == QTextOption::NoWrap
        && m_edit->alignment() == Qt::AlignLeft && !m_edit->isRightToLeft()) {
        const double needed = m_edit->documentIdealWidth() + 16 + 8;
        if (needed < area.width())
            area.setWidth(needed);
    }
    m_proxy->setGeometry(area);
}

// Changes the editor alone; a caller that wants the element to follow must call
// updateCurrentContent afterwards.
void TextContentItem::resetHtml(const QString &html)
{
    m_edit->setHtml2(prepareHtml(html));
}

void TextContentItem::updateCurrentContent()
{
    TextElement *runtime = textElement(element());
    if (!runtime)
        return;
    void *sender = elementItem();
    runtime->setCurrentText(m_edit->toPlainText(), sender);
    runtime->setCurrentHtml(m_edit->toHtml(), sender);
}

// A plain change replaces the html as it is. An assignment is handled by what the editor shows at
// that moment: existing text lends its formats to the new one, and an empty editor falls back to
// the document's html. Other codes are ignored.
void TextContentItem::onElementChanged(int code)
{
    TextElement *runtime = textElement(element());
    if (!runtime)
        return;
    if (code == Element::TextChange) {
        resetHtml(runtime->currentHtml());
        updateCurrentContent();
    } else if (code == Element::TextAssignmentChange) {
        if (!m_edit->toPlainText().isEmpty())
            assignText();
        else
            assignIntoPlaceholder();
    }
}

// The order matters: line heights become ratios first, the formats of the old text are read next,
// and the new text is loaded only then, because loading discards the old formats. A fixed height
// of 30 over a font 20 high becomes 1.5, and comes back as 42 if the new text's tallest font is 28
// high.
void TextContentItem::assignText()
{
    TextElement *runtime = textElement(element());
    convertToProportionalLineHeight();
    {
        const QSignalBlocker block(m_edit);
        QTextCursor first = m_edit->textCursor();
        first.setPosition(0);
        // charFormat() describes the character before the cursor, so the cursor has to step past
        // the first one. In right-to-left text, forward is to the left.
        first.movePosition(m_edit->isRightToLeft() ? QTextCursor::Left : QTextCursor::Right,
                           QTextCursor::KeepAnchor);
        const QTextBlockFormat blockFormat = first.blockFormat();
        QTextCharFormat charFormat = first.charFormat();
        first.clearSelection();

        resetHtml(runtime->currentText());

        QTextCursor all = m_edit->textCursor();
        all.select(QTextCursor::Document);
        charFormat.setProperty(QTextFormat::FontFamily, kFontFamily);
        all.setCharFormat(charFormat);
        // The copied block format carries the ratio and its mark to every new paragraph, which is
        // how convertToFixedLineHeight recognises them.
        all.setBlockFormat(blockFormat);
        all.clearSelection();
    }
    convertToFixedLineHeight();
    updateCurrentContent();
    runtime->setAssignmentHtml(m_edit->toHtml());
}

// Works from the document's own html, since an empty editor has no look to copy. Without such html
// nothing changes.
void TextContentItem::assignIntoPlaceholder()
{
    TextElement *runtime = textElement(element());
    const kiv::ElementText *text = documentText(element());
    const QString own = text ? QString::fromStdString(text->content) : QString();
    if (own.isEmpty())
        return;
    if (own.contains(kEmpty)) {
        QString filled = own;
        // Filled before resetHtml, because prepareHtml would remove the flag and leave no place
        // for the text.
        filled.replace(kEmpty, runtime->currentText());
        resetHtml(filled);
    }
    {
        const QSignalBlocker block(m_edit);
        QTextCursor all = m_edit->textCursor();
        all.select(QTextCursor::Document);
        QTextCharFormat family;
        family.setProperty(QTextFormat::FontFamily, kFontFamily);
        // Merging changes the family and keeps sizes, colors and other properties of the
        // placeholder's html.
        all.mergeCharFormat(family);
        all.clearSelection();
    }
    updateCurrentContent();
    runtime->setAssignmentHtml(m_edit->toHtml());
}

// The stored ratio is a factor such as 1.5, whereas Qt reads a proportional height as a
// percentage. It serves to carry the value across a text change, so convertToFixedLineHeight has
// to follow.
void TextContentItem::convertToProportionalLineHeight()
{
    const QSignalBlocker block(m_edit);
    QTextDocument *document = m_edit->document();
    for (QTextBlock it = document->begin(); it.isValid(); it = it.next()) {
        QTextBlockFormat format = it.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::FixedHeight)
            continue;
        int tallest = tallestFragmentFont(it);
        // An empty paragraph has no fragments, so its own character format is measured instead. A
        // height still at zero skips the block and avoids a division by zero.
        if (tallest == 0)
            tallest = QFontMetrics(it.charFormat().font()).height();
        if (tallest == 0)
            continue;
        format.setLineHeight(format.lineHeight() / tallest, QTextBlockFormat::ProportionalHeight);
        format.setProperty(kRatioLineHeight, true);
        setBlockFormat(document, it, format);
    }
}

void TextContentItem::convertToFixedLineHeight()
{
    const QSignalBlocker block(m_edit);
    QTextDocument *document = m_edit->document();
    for (QTextBlock it = document->begin(); it.isValid(); it = it.next()) {
        QTextBlockFormat format = it.blockFormat();
        // Proportional spacing that came with the text has no mark and is left as it is.
        if (format.lineHeightType() != QTextBlockFormat::ProportionalHeight
            || !format.boolProperty(kRatioLineHeight))
            continue;
        const double ratio = format.lineHeight();
        double height = tallestFragmentFont(it) * ratio;
        // Again the case of a paragraph without fragments: the block's own font supplies the
        // height.
        if (height == 0)
            height = ratio * QFontMetrics(it.charFormat().font()).height();
        format.setLineHeight(height, QTextBlockFormat::FixedHeight);
        format.clearProperty(kRatioLineHeight);
        setBlockFormat(document, it, format);
    }
}

bool TextContentItem::isInteractive() const
{
    return element()->isInteractive() || elementItem()->interactiveAncestorItem();
}

// An interactive element comes first, then an interactive ancestor, whose cursor is taken over;
// otherwise the text can be selected. Every branch sets the interaction flags, the pass-through
// switch and the cursor together, so no setting of an earlier state remains.
void TextContentItem::updateCursor()
{
    QWidget *viewport = m_edit->viewport();
    if (element()->isInteractive()) {
        m_edit->setTextInteractionFlags(Qt::NoTextInteraction);
        m_proxy->passMouseThrough = true;
        viewport->setCursor(Qt::PointingHandCursor);
    } else if (ElementItem *ancestor = elementItem()->interactiveAncestorItem()) {
        viewport->setCursor(ancestor->cursor());
        m_edit->setTextInteractionFlags(Qt::NoTextInteraction);
        m_proxy->passMouseThrough = true;
    } else {
        m_proxy->passMouseThrough = false;
        viewport->setCursor(Qt::ArrowCursor);
        m_edit->setTextInteractionFlags(Qt::TextBrowserInteraction);
    }
    if (!m_proxy->passMouseThrough)
        return;
    QRectF through = rect();
    const kiv::ElementText *text = documentText(element());
    // The strip of the scroll bar is kept out of the pass-through area: a width of 300 with a bar
    // of 15 leaves 284.
    if (text && text->IsTextArea())
        through.setWidth(through.width() - m_edit->verticalScrollBar()->width() - 1);
    m_proxy->passThroughRect = through;
}

// The corner is mapped to the scene but the size stays in the editor's units. A position the
// editor rejects gives a rectangle of zero size at the proxy's scene origin, so a caller must test
// the size and not the corner.
QRectF TextContentItem::characterSceneRect(int position, QRectF *lineRect) const
{
    const QRectF local = m_edit->characterRect(position, lineRect);
    if (lineRect)
        lineRect->moveTopLeft(m_proxy->mapToScene(lineRect->topLeft()));
    return QRectF(m_proxy->mapToScene(local.topLeft()), local.size());
}

void TextContentItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const kiv::ElementText *text = documentText(element());
    const kiv::PropertyShape *shape = text ? text->GetPropertyShape() : nullptr;
    if (!shape)
        return;
    const QColor fill(QString::fromStdString(shape->fillColor));
    // An empty color name is tested separately, because an invalid QColor still reports full
    // alpha.
    const bool filled = !shape->fillColor.empty() && fill.alpha() > 0;
    const QRectF area = rect();
    // Returns before a pen is made, since Qt draws a pen of width 0 as a line one pixel wide.
    if (shape->lineType == -1 || shape->thickness <= 0) {
        if (filled)
            painter->fillRect(area, fill);
        return;
    }
    // Pen and brush are put back by the restore below, so they do not carry over to what is
    // painted next.
    painter->save();
    if (filled)
        painter->setBrush(fill);
    painter->setPen(QPen(QColor(QString::fromStdString(shape->lineColor)), shape->thickness,
                         kivqbase::utility::toQtPenStyle(shape->lineType), Qt::SquareCap,
                         Qt::BevelJoin));
    if (shape->roundRadius != 0)
        painter->drawRoundedRect(area, shape->roundRadius, shape->roundRadius, Qt::AbsoluteSize);
    else
        painter->drawRect(area);
    painter->restore();
}

} // namespace kivqplayer
