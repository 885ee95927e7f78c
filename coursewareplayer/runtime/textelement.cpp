/*
 * Keeps the working copies of a text element's html and tells listeners when one changes. All
 * copies but the assignment html start from the formatted document text, and discard() returns
 * them to it. The setters compare first and stay silent on an equal value, so repeated assignments
 * cause no repeated notifications.
 */
#include "textelement.h"

#include "textutility.h"

#include "model/elementtext.h"

namespace kivqplayer {

TextElement::TextElement(kiv::Element *core, Element *parent, Layer *layer)
    : Element(core, parent, layer)
{
    // The fields are set directly and not through the setters, so construction notifies nobody.
    const QString html = documentHtml();
    m_currentText = html;
    m_currentHtml = html;
    m_recordedHtml = html;
}

void TextElement::discard()
{
    Element::discard();
    const QString html = documentHtml();
    m_currentText = html;
    if (m_currentHtml != html) {
        m_currentHtml = html;
        // Sent before the recorded html is reset, so a listener that reads it here still gets the
        // old one.
        notify(TextChange, nullptr);
    }
    m_recordedHtml = html;
    recordedFillEffectIds.clear();
    m_assignmentHtml.clear();
}

void TextElement::setCurrentText(const QString &text, void *trigger)
{
    if (text == m_currentText)
        return;
    m_currentText = text;
    notify(TextChange, trigger);
}

// Shares m_currentText with setCurrentText() and differs in the notification, which lets listeners
// tell an assignment from another change.
void TextElement::setTextAssignment(const QString &text, void *trigger)
{
    if (text == m_currentText)
        return;
    m_currentText = text;
    notify(TextAssignmentChange, trigger);
}

void TextElement::setCurrentHtml(const QString &html, void *trigger)
{
    if (html == m_currentHtml)
        return;
    m_currentHtml = html;
    notify(TextChange, trigger);
}

QString TextElement::formatHtml(const QString &html)
{
    QString text = html;
    if (text.contains(QLatin1String("<div"))) {
        // The pair must go first; once the single line feeds are removed it could no longer match.
        text.remove(QLatin1String("\n\r"));
        text.remove(QLatin1Char('\n'));
    }
    // Both rewrites change nothing without their property; most texts have neither, and
    // their pattern matching would dominate the load.
    if (text.contains(QLatin1String("vertical-align"))) {
        kivqbase::text_utility::displaceVerticalAlign(text, QStringLiteral("sub"), false);
        kivqbase::text_utility::displaceVerticalAlign(text, QStringLiteral("super"), false);
    }
    if (text.contains(QLatin1String("line-height")))
        kivqbase::text_utility::displacePlayerLineHeight(text);
    return text;
}

QString TextElement::documentHtml() const
{
    // A core element of another type yields an empty text.
    const auto *text = dynamic_cast<const kiv::ElementText *>(coreElement);
    return formatHtml(text ? QString::fromStdString(text->content) : QString());
}

} // namespace kivqplayer
