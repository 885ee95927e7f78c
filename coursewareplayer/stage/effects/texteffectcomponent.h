#pragma once

#include "effectcomponent.h"

#include <QString>

#include <functional>

class QTextEdit;

namespace kivqplayer {

// An effect on the characters of a text item's editor rather than on the whole item: the
// letter range [start letter, end letter) of the effect, or the whole document when both are
// 0. The first start after a stop saves the range's HTML and shows the first frame; a stop
// after a run shows the final picture; a restore puts the saved HTML back. On an item without
// an editor, or with an empty document or range, the text is left alone.
class TextEffectComponent : public EffectComponent
{
public:
    using EffectComponent::EffectComponent;

    int state() const override { return m_state; }
    bool canRestore() const override { return m_restorable; }
    void start(bool withSound) override;
    void pause() override;
    void resume() override;
    void stop(bool hard) override;
    void restore() override;

protected:
    void init() override;
    // The picture at the end of a run, on a valid range of the editor.
    virtual void applyFinal(QTextEdit *edit, int start, int end) = 0;
    // The item's editor; null on an item that is not a text.
    QTextEdit *edit() const;
    // The effect's letter range in the editor's document; false when it is empty or outside.
    bool letterRange(int *start, int *end) const;
    // Runs a change of the document with the editor's and its vertical scroll bar's signals
    // blocked, setting both back as they were afterwards: a text area must go on scrolling.
    void changeText(const std::function<void(QTextEdit *)> &change) const;
    // The same on the letter range; false, and nothing done, when the range is not valid.
    bool changeRange(const std::function<void(QTextEdit *, int, int)> &change) const;
    // The progress of a step at offset t: t over the effect's duration, or the end at once
    // for an effect of no duration.
    double progress(qint64 t) const;

private:
    void applyFirstFrame(QTextEdit *edit, int start, int end);

    int m_state = Stopped;
    QString m_savedContent;
    int m_savedStart = 0;
    int m_savedEnd = 0;
    bool m_saved = false;
    bool m_restorable = false;
};

} // namespace kivqplayer
