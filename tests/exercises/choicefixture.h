/*
 * Builds the XML of a page with one choice question, loads it into a ViewedStage and reaches the
 * result from three sides: the model, the scene item and the content widget. The option functions
 * give strings that a test joins and passes to ChoiceStage. Clicks are handed to the stage as
 * scene points, not sent to the widget directly.
 */
#pragma once

#include "../stage/viewedstage.h"

#include "exercises/choiceexercisecontentwidget.h"
#include "exercises/choiceexerciseelementitem.h"
#include "exercises/choiceexercisewidget.h"
#include "exercises/exerciseitems.h"

#include "model/elementchoiceexercise.h"

#include <QGraphicsProxyWidget>

#include <memory>

// Option elements as the courseware writes them.
inline QString textOption(const QString &id, const QString &text)
{
    return QStringLiteral("<option id=\"%1\"><text><![CDATA[%2]]></text></option>").arg(id, text);
}
inline QString soundOption(const QString &id, const QString &res)
{
    // The id fills both markers, so option 2 carries the text "say 2".
    return QStringLiteral("<option id=\"%1\"><audio res=\"%2\"><text><![CDATA[say %1]]></text>"
                          "</audio></option>")
        .arg(id, res);
}
inline QString pictureOption(const QString &id, const QString &res)
{
    return QStringLiteral("<option id=\"%1\"><image res=\"%2\"/></option>").arg(id, res);
}

// A page with one choice question (element 7), which covers it, built on the real stage and
// shown in a view.
struct ChoiceStage
{
    // The answer goes into answerId as given, so it must use the ids of the options. The extra XML
    // lands between the question's text and its solution.
    ChoiceStage(const QString &options, const QString &answer, const QString &extra = QString())
        : stage(std::make_unique<ViewedStage>(
            QStringLiteral("<slideLayers><slideLayer id=\"1\" isBaseLayer=\"true\" "
                           "visible=\"true\"><elements/><choiceQuestion id=\"7\">"
                           "<style x=\"40\" y=\"40\" width=\"600\" height=\"400\"/>"
                           "<text><![CDATA[<p>Pick one</p>]]></text>%1"
                           "<solution><![CDATA[<p>Because.</p>]]></solution>"
                           "<options isRandom=\"0\" answerId=\"%2\">%3</options>"
                           "</choiceQuestion></slideLayer></slideLayers>")
                .arg(extra, answer, options)))
    {
    }

    kiv::ElementChoiceExercise &question() const
    {
        // The pointer is dereferenced unchecked, so element 7 must have loaded as a choice
        // exercise.
        return *kivqplayer::ChoiceExerciseContentWidget::choiceOf(stage->element(7));
    }
    kivqplayer::ChoiceExerciseElementItem *item() const
    {
        return dynamic_cast<kivqplayer::ChoiceExerciseElementItem *>(stage->item(7));
    }
    template<typename View> View *view() const
    {
        // Gives null when there is no such item or when the content widget is of another type than
        // View, so a test can ask which view was built.
        return item() ? qobject_cast<View *>(item()->choiceWidget()->contentWidget()) : nullptr;
    }
    // Clicks the middle of the widget through the graphics view.
    void click(QWidget *widget) const
    {
        QWidget *host = item()->choiceWidget();
        // The host is the widget embedded in the scene, so only it has the proxy. For a 100 x 30
        // widget at (20, 50) in the host, the centre (49, 14) becomes (69, 64) before the proxy
        // maps it to the scene.
        const QPoint inHost = widget->mapTo(host, widget->rect().center());
        stage->click(host->graphicsProxyWidget()->mapToScene(QPointF(inHost)).toPoint());
    }

    std::unique_ptr<ViewedStage> stage;
};
