/*
 * Carries out and undoes trigger actions that play or pause a media element or the primary media,
 * or play a sound. For the first two, execute() notes whether the media was playing before it
 * gives the command, and restore() brings that state back, so it depends on an earlier execute().
 * The commands go through the page view; without a fitting action or a view nothing is sent.
 */
#include "triggercomponents_p.h"

#include "stage/pageview.h"

#include "runtime/courseware.h"
#include "runtime/page.h"

#include "model/mainmediaaction.h"
#include "model/mediaaction.h"
#include "model/soundeffectaction.h"

namespace kivqplayer {

namespace {

using kiv::ActionType;

void playOrPause(PageView *view, const Page *page, int element, bool play)
{
    if (play)
        view->playMediaElement(page->id(), element);
    else
        view->pauseMediaElement(page->id(), element);
}

// Primary media commands of a trigger pass the page's limits, as the learner's own would not.
void playOrPausePrimary(PageView *view, bool play)
{
    if (play)
        view->playPrimaryMedia(StageHost::Limits::Passed);
    else
        view->pausePrimaryMedia(StageHost::Limits::Passed);
}

} // namespace

void PlayTriggerComponent::execute()
{
    markExecuted();
    const auto *media
        = actionAs<kiv::MediaAction>(int(ActionType::PlayMedia), int(ActionType::PauseMedia));
    if (!media || !page() || !view())
        return;
    // Read before the command, which may change it. If the element is already playing and the
    // action plays it, restore() leaves it playing.
    m_wasPlaying = view()->isMediaPlaying(page()->id(), media->targetId);
    playOrPause(view(), page(), media->targetId, media->GetType() == ActionType::PlayMedia);
}

void PlayTriggerComponent::restore()
{
    const auto *media
        = actionAs<kiv::MediaAction>(int(ActionType::PlayMedia), int(ActionType::PauseMedia));
    // The action's type does not matter here: an element that was playing before a pause action is
    // played again.
    if (media && page() && view())
        playOrPause(view(), page(), media->targetId, m_wasPlaying);
}

void MainMediaTriggerComponent::execute()
{
    markExecuted();
    const auto *media = actionAs<kiv::MainMediaAction>(int(ActionType::PlayMainMedia),
                                                       int(ActionType::PauseMainMedia));
    if (!media || !view())
        return;
    m_wasPlaying = view()->isPlayingPrimaryMedia();
    playOrPausePrimary(view(), media->GetType() == ActionType::PlayMainMedia);
}

void MainMediaTriggerComponent::restore()
{
    if (!actionAs<kiv::MainMediaAction>(int(ActionType::PlayMainMedia),
                                        int(ActionType::PauseMainMedia))
        || !view())
        return;
    playOrPausePrimary(view(), m_wasPlaying);
}

void PlayAudioTriggerComponent::execute()
{
    markExecuted();
    if (const auto *sound = actionAs<kiv::SoundEffectAction>(int(ActionType::SoundEffect)))
        if (view())
            view()->playMediaResource(QString::fromStdString(sound->res));
}

void PlayAudioTriggerComponent::restore()
{
    // No earlier state is kept for a sound, so undoing means stopping; the call does not name the
    // resource.
    if (actionAs<kiv::SoundEffectAction>(int(ActionType::SoundEffect)) && view())
        view()->stopMedia();
}

} // namespace kivqplayer
