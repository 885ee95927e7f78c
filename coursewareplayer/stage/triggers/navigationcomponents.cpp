#include "triggercomponents_p.h"

#include "stage/pageview.h"

#include "runtime/courseware.h"
#include "runtime/page.h"
#include "runtime/story.h"

#include "model/gotoaction.h"
#include "model/openurlaction.h"
#include "model/rescissionrestrictionsaction.h"
#include "model/restudypagestriggeraction.h"
#include "model/restudytriggeraction.h"

#include "logstream.h"

#include <QDesktopServices>
#include <QUrl>

namespace kivqplayer {

namespace {

using kiv::ActionType;

// Coursewares come from the network: their links may only lead to web pages, never to local
// files or to programs registered for other schemes.
bool isWebLink(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty()
        && (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
            || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0);
}

} // namespace

void OpenUrlTriggerComponent::execute()
{
    markExecuted();
    const auto *open = actionAs<kiv::OpenUrlAction>(int(ActionType::OpenUrl));
    if (!open)
        return;
    const QUrl url(QString::fromStdString(open->url));
    if (!isWebLink(url)) {
        // Only the scheme: the rest of a refused link may name local paths.
        kivqbase::logStream(3) << "Refused to open a link that is not a web page, scheme"
                               << url.scheme();
        return;
    }
    QDesktopServices::openUrl(url);
}

GotoStoryTriggerComponent::GotoStoryTriggerComponent(PageView *view, Page *page,
                                                     kiv::TriggerAction *action)
    : TriggerComponent(view, page, action)
{
    // After the event that caused it: the page change deletes the trigger's components.
    if (view)
        connect(this, &GotoStoryTriggerComponent::gotoStoryLater, view, &PageView::gotoStory,
                Qt::QueuedConnection);
}

void GotoStoryTriggerComponent::execute()
{
    markExecuted();
    if (const auto *go
        = actionAs<kiv::GotoAction>(int(ActionType::GotoStory), int(ActionType::GotoPage)))
        emit gotoStoryLater(go->id, go->pageId, true);
}

void RescissionRestrictionsTriggerComponent::execute()
{
    markExecuted();
    lift();
}

void RescissionRestrictionsTriggerComponent::gotoEnd()
{
    execute();
}

void RescissionRestrictionsTriggerComponent::lift()
{
    const auto *lift
        = actionAs<kiv::RescissionRestrictionsAction>(int(ActionType::RescissionRestrictions));
    if (!lift || !view() || !view()->page())
        return;
    Courseware *courseware = view()->page()->courseware();
    const Story *story = courseware->storyById(lift->id);
    Page *target = story ? story->pageById(lift->pageId) : courseware->pageById(lift->pageId);
    if (target)
        target->setCurrentProhibitSkip(false);
}

RestudyTriggerComponent::RestudyTriggerComponent(PageView *view, Page *page,
                                                 kiv::TriggerAction *action)
    : TriggerComponent(view, page, action)
{
    if (view)
        connect(this, &RestudyTriggerComponent::restudyLater, view, &PageView::restudy,
                Qt::QueuedConnection);
}

void RestudyTriggerComponent::execute()
{
    markExecuted();
    if (actionAs<kiv::RestudyTriggerAction>(int(ActionType::Restudy)))
        emit restudyLater();
}

RestudyPagesTriggerComponent::RestudyPagesTriggerComponent(PageView *view, Page *page,
                                                           kiv::TriggerAction *action)
    : TriggerComponent(view, page, action)
{
    // Queued like navigation: run at once, the discard of the current page would clear the
    // trigger engine and delete this component while it executes.
    if (view)
        connect(this, &RestudyPagesTriggerComponent::restudyPagesLater, view,
                &PageView::restudyPages, Qt::QueuedConnection);
}

void RestudyPagesTriggerComponent::execute()
{
    markExecuted();
    if (const auto *restudy
        = actionAs<kiv::RestudyPagesTriggerAction>(int(ActionType::RestudyPages)))
        emit restudyPagesLater(QList<int>(restudy->ids.begin(), restudy->ids.end()));
}

} // namespace kivqplayer
