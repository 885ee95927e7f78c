/*
 * Keeps a widget's score and completion state in step with the courseware table and the page's
 * skip lock. Construction flags the page model for an interacting widget; a restored record then
 * sets the current lock, and a reported result releases it.
 */
#include "widgetelement.h"

#include "courseware.h"
#include "page.h"

#include "model/elementwidget.h"
#include "model/page.h"

namespace kivqplayer {

WidgetElement::WidgetElement(kiv::Element *core, Element *parent, Layer *layer)
    : Element(core, parent, layer)
{
    const auto *widget = dynamic_cast<const kiv::ElementWidget *>(core);
    if (widget && widget->GetInteracted() && page())
        page()->value()->prohibitSkipPage = true;
}

void WidgetElement::discard()
{
    // Total, first-try count and the skipped flag survive a discard.
    Element::discard();
    isDone = false;
    score.correct = 0;
    score.done = false;
}

void WidgetElement::setScore(const WidgetScore &newScore)
{
    if (courseware())
        courseware()->setWidgetScore(page()->id(), id(), newScore);
}

void WidgetElement::done(const WidgetScore &newScore)
{
    if (!page())
        return;
    page()->setCurrentProhibitSkip(false);
    // Once the summary page was reached, a widget that was not skipped keeps its earlier first-try
    // count and done flag.
    if (!skipped && courseware()->hasArrivedSummaryPage()) {
        score.total = newScore.total;
        score.correct = newScore.correct;
    } else {
        score = newScore;
    }
    isDone = true;
    // Cleared only after the test above has used it.
    skipped = false;
    courseware()->setWidgetScore(page()->id(), id(), score);
}

void WidgetElement::init(const WidgetScore &newScore, bool isNowDone, bool wasSkipped)
{
    if (!page())
        return;
    page()->setCurrentProhibitSkip(!isNowDone);
    isDone = isNowDone;
    score = newScore;
    skipped = wasSkipped;
    courseware()->setWidgetScore(page()->id(), id(), newScore);
}

} // namespace kivqplayer
