#pragma once

#include "element.h"

namespace kivqplayer {

// A rich-text element: the shown html, the text set by assignments and what was recorded.
class TextElement : public Element
{
public:
    TextElement(kiv::Element *core, Element *parent, Layer *layer);

    void discard() override;

    QString currentText() const { return m_currentText; }
    QString currentHtml() const { return m_currentHtml; }
    QString recordedHtml() const { return m_recordedHtml; }
    QString assignmentHtml() const { return m_assignmentHtml; }
    void setCurrentText(const QString &text, void *trigger);
    void setTextAssignment(const QString &text, void *trigger);
    void setCurrentHtml(const QString &html, void *trigger);
    void setRecordedHtml(const QString &html) { m_recordedHtml = html; }
    void setAssignmentHtml(const QString &html) { m_assignmentHtml = html; }

    // The document html made fit for the player's text view.
    static QString formatHtml(const QString &html);

    // The text fills already performed, kept by the effect engine.
    QList<int> recordedFillEffectIds;

private:
    QString documentHtml() const;

    QString m_currentText;
    QString m_currentHtml;
    QString m_recordedHtml;
    QString m_assignmentHtml;
};

} // namespace kivqplayer
