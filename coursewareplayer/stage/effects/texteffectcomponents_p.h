#pragma once

#include "texteffectcomponent.h"

// The effects on the letters of a text item, made by the effect engine's factory. Progress is
// the offset over the effect's duration (the end at once for a duration of 0).

namespace kivqplayer {

// Types the text in, character by character (mode 0) or word by word, hiding it first.
class TypewriteEffectComponent : public TextEffectComponent
{
public:
    using TextEffectComponent::TextEffectComponent;
    void start(bool withSound) override;
    // A text area gets its scroll bar back, whether the typing ran or not.
    void stop(bool hard) override;
    void setCurrentTime(qint64 ms) override;

protected:
    void applyFinal(QTextEdit *edit, int start, int end) override;
};

// Underlines the range from its first letter on.
class UnderlineEffectComponent : public TextEffectComponent
{
public:
    using TextEffectComponent::TextEffectComponent;
    void setCurrentTime(qint64 ms) override;

protected:
    void applyFinal(QTextEdit *edit, int start, int end) override;
};

// Lays the effect's highlight colour under the range, growing in strength.
class HighlightEffectComponent : public TextEffectComponent
{
public:
    using TextEffectComponent::TextEffectComponent;
    void setCurrentTime(qint64 ms) override;

protected:
    void applyFinal(QTextEdit *edit, int start, int end) override;
};

// Moves the range's colour towards the effect's colour.
class ColorEffectComponent : public TextEffectComponent
{
public:
    using TextEffectComponent::TextEffectComponent;
    void setCurrentTime(qint64 ms) override;

protected:
    void applyFinal(QTextEdit *edit, int start, int end) override;
};

// A style put on the range at once: bold, strikeout or italic.
class StyleEffectComponent : public TextEffectComponent
{
public:
    using Apply = void (*)(QTextEdit *edit, int start, int end);
    StyleEffectComponent(ElementItem *item, const Effect &effect, Apply apply);
    void setCurrentTime(qint64 ms) override;

protected:
    void applyFinal(QTextEdit *edit, int start, int end) override;

private:
    Apply m_apply;
};

class BoldEffectComponent : public StyleEffectComponent
{
public:
    BoldEffectComponent(ElementItem *item, const Effect &effect);
};

class StrikeoutEffectComponent : public StyleEffectComponent
{
public:
    StrikeoutEffectComponent(ElementItem *item, const Effect &effect);
};

class ItalicEffectComponent : public StyleEffectComponent
{
public:
    ItalicEffectComponent(ElementItem *item, const Effect &effect);
};

// Fades a part of the text in or out; appear and disappear change at the end.
class TextFadeEffectComponent : public TextEffectComponent
{
public:
    using TextEffectComponent::TextEffectComponent;
    void setCurrentTime(qint64 ms) override;

protected:
    void applyFinal(QTextEdit *edit, int start, int end) override;
};

// Blinks the range once per run; a repeating sound restarts in the first 200 ms of every
// later run.
class TextSparkEffectComponent : public TextEffectComponent
{
public:
    using TextEffectComponent::TextEffectComponent;
    void setCurrentTime(qint64 ms) override;

protected:
    void applyFinal(QTextEdit *edit, int start, int end) override;
};

// Fills the blanks of the range: empty at the start, filled at the end.
class TextFillEffectComponent : public TextEffectComponent
{
public:
    using TextEffectComponent::TextEffectComponent;
    void start(bool withSound) override;
    void setCurrentTime(qint64) override { }

protected:
    void applyFinal(QTextEdit *edit, int start, int end) override;
};

} // namespace kivqplayer
