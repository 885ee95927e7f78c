// Cost of building and freeing a courseware model through its public operations, against a raw
// baseline that allocates the same shape of plain records. Sizes grow tenfold; the model's time
// should grow about as much. A model of 20 pages fits the caches and one of 200 does not, so the
// plain runs also show the memory system; the runs with the same working set build 2000 pages'
// worth of models per iteration, all alive at once, and report the time per model.
#include "model/clickcondition.h"
#include "model/courseware.h"
#include "model/effect.h"
#include "model/effectaction.h"
#include "model/element.h"
#include "model/elementfactorymanager.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/soundeffectaction.h"
#include "model/story.h"
#include "model/trigger.h"
#include "model/triggercase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kElementsPerPage = 100;

void FillElement(kiv::Element &element)
{
    kiv::Trigger trigger;
    trigger.SetEventCondition(kiv::ClickCondition(element.id, false));
    kiv::TriggerCase *triggerCase = trigger.AppendCase("clicked");
    auto *sound = new kiv::SoundEffectAction;
    sound->res = "sound-" + std::to_string(element.id % 7);
    triggerCase->AppendAction(sound);
    auto *effectAction = new kiv::EffectAction;
    effectAction->targetId = element.id;
    triggerCase->AppendAction(effectAction);
    element.GetTriggerList().Append(trigger);

    kiv::Effect *effect = element.GetEffectList().Append();
    effect->action = 1;
    effect->startTime = 1000;
    effect->duration = 500;
    effectAction->effectId = effect->id;
}

kiv::ElementFactoryManager &Registry()
{
    static kiv::ElementFactoryManager s_registry;
    return s_registry;
}

std::unique_ptr<kiv::Courseware> BuildModel(int pages)
{
    auto courseware = std::make_unique<kiv::Courseware>(&Registry());
    kiv::Story *story = courseware->AppendStory(0);
    kiv::PageManager &store = *courseware->GetPageManager();
    for (int p = 0; p < pages; ++p) {
        kiv::SharedPtr<kiv::Page> page = store.NewPage(0);
        kiv::Layer *layer = page->NewLayer(-1, 0);
        for (int e = 0; e < kElementsPerPage; ++e) {
            kiv::Element *element = Registry().CreateElement("image", 0, nullptr);
            element->index = e;
            FillElement(*element);
            layer->GetElementList().AppendElement(element);
        }
        story->Append(kiv::PageRef { page, p * 1000LL, (p + 1) * 1000LL });
    }
    return courseware;
}

// The same number of heap records and strings, in plain vectors.
struct RawElement
{
    int id;
    std::string sound;
    std::vector<std::unique_ptr<int>> actions;
    std::vector<std::unique_ptr<int>> effects;
};

struct RawPage
{
    int id;
    std::vector<std::unique_ptr<RawElement>> elements;
};

using RawModel = std::vector<std::unique_ptr<RawPage>>;

std::unique_ptr<RawModel> BuildRaw(int pages)
{
    auto model = std::make_unique<RawModel>();
    for (int p = 0; p < pages; ++p) {
        auto page = std::make_unique<RawPage>();
        page->id = p;
        for (int e = 0; e < kElementsPerPage; ++e) {
            auto element = std::make_unique<RawElement>();
            element->id = p * kElementsPerPage + e;
            element->sound = "sound-" + std::to_string(element->id % 7);
            element->actions.push_back(std::make_unique<int>(1));
            element->actions.push_back(std::make_unique<int>(2));
            element->effects.push_back(std::make_unique<int>(3));
            page->elements.push_back(std::move(element));
        }
        model->push_back(std::move(page));
    }
    return model;
}

constexpr int kLargestModel = 2000;

// Builds and frees one model per iteration.
template<auto Build> void BM_OneModel(benchmark::State &state)
{
    const int pages = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Build(pages).get());
    state.SetComplexityN(pages);
}

// Builds kLargestModel pages' worth of models per iteration, keeps them all, frees them, and
// reports the time per model.
template<auto Build> void BM_SameWorkingSet(benchmark::State &state)
{
    const int pages = static_cast<int>(state.range(0));
    const int models = kLargestModel / pages;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            std::vector<decltype(Build(pages))> built;
            for (int m = 0; m < models; ++m)
                built.push_back(Build(pages));
            benchmark::DoNotOptimize(built.data());
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / models);
    }
    state.SetComplexityN(pages);
}

void Sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(20)->Arg(200)->Arg(kLargestModel)->Unit(benchmark::kMillisecond);
    benchmark->Complexity(benchmark::oN);
}

BENCHMARK_TEMPLATE(BM_OneModel, BuildModel)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_OneModel, BuildRaw)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_SameWorkingSet, BuildModel)->Apply(Sizes)->UseManualTime();
BENCHMARK_TEMPLATE(BM_SameWorkingSet, BuildRaw)->Apply(Sizes)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
