#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

class QWidget;

// Where a widget's texts land when it paints: each text item it draws, with the part of the
// screen that stays visible of it. A text wider than its room is drawn past the clip its
// widget paints under, or past what its parents leave of the widget on the screen.
struct PaintedText
{
    QString text;
    QRectF drawn; // in the widget's coordinates
    QRectF room; // what of the widget is seen, within the painter's clip
};

// The texts the widget alone paints (not its children's), as it paints them now.
QList<PaintedText> paintedTexts(QWidget *widget);

struct TextWalk
{
    int texts = 0; // the texts seen
    QStringList cuts; // one line per cut text
};

// Every visible label, button and tab bar under the window (the window included): one line
// per text cut at its left or right edge, naming the widget, the text and both widths. A text
// elided with "…" counts as fitting when the widget's tool tip (or its tab's) holds the whole
// text. Web pages, the courseware stage and its watermark are not walked.
TextWalk walkTexts(QWidget *window);
