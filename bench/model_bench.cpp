// Baseline: plain records of the same shape (pages of elements, each with its strings, actions
// and effects, in vectors of owning pointers, found by id through a hash map), built and freed
// the same way.
//
// Building and freeing a courseware model through its public operations, as the readers build
// one: every page made by id first with auto-release off, then filled with elements of varied
// kinds and numbers (texts, pictures, shapes, groups, audio, dynamic panels that find other
// pages by id), triggers and effects, and a story that finds each page by id. Sizes grow
// tenfold; in the same-working-set form each run builds 2000 pages' worth of models, keeps them
// all, frees them one by one, each followed by the merge of its freed blocks, and counts the time
// per model, so every size meets the same memory and pays for its own frees. The model and the
// baseline alternate run by run. Goal: ten times the pages at most 11 times the time.
// model_bench [rounds]
#include "benchfigures.h"

#include "model/clickcondition.h"
#include "model/courseware.h"
#include "model/effect.h"
#include "model/effectaction.h"
#include "model/element.h"
#include "model/elementdynamicpanel.h"
#include "model/elementfactorymanager.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/soundeffectaction.h"
#include "model/story.h"
#include "model/trigger.h"
#include "model/triggercase.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <malloc.h>

namespace {

constexpr int kWorkingSetPages = 2000;
constexpr int kFirstPageId = 100000;
const char *const kKinds[] = { "text", "image", "rect", "group", "audio", "dynamicPanel" };

kiv::ElementFactoryManager &Registry()
{
    static kiv::ElementFactoryManager s_registry;
    return s_registry;
}

// The same pages, elements and references for the model and the baseline.
struct Plan
{
    struct Item
    {
        int kind; // index into kKinds
        bool triggered;
        int shownPage; // a dynamic panel's page, by its place in the plan
    };
    std::vector<int> pageIds;
    std::vector<std::vector<Item>> pages;
};

// Twenty kinds of page, repeated: a size ten times another holds ten times its elements, of
// the same mix.
Plan MakePlan(int pages)
{
    std::mt19937 random(15);
    std::vector<std::vector<Plan::Item>> kinds;
    for (int k = 0; k < 20; ++k) {
        std::vector<Plan::Item> items(4 + random() % 60);
        for (Plan::Item &item : items) {
            const unsigned roll = random() % 100;
            item.kind = roll < 35 ? 0
                : roll < 65       ? 1
                : roll < 85       ? 2
                : roll < 93       ? 3
                : roll < 98       ? 4
                                  : 5;
            item.triggered = random() % 3 == 0;
        }
        kinds.push_back(std::move(items));
    }
    Plan plan;
    for (int p = 0; p < pages; ++p) {
        // Ids as a file has them: rising, with gaps.
        plan.pageIds.push_back(kFirstPageId + 3 * p + int(random() % 3));
        plan.pages.push_back(kinds[std::size_t(p % 20)]);
        for (Plan::Item &item : plan.pages.back())
            item.shownPage = int(random() % unsigned(pages));
    }
    return plan;
}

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
    kiv::Effect *effect = element.GetEffectList().Append();
    effect->action = 1;
    effect->startTime = 1000;
    effect->duration = 500;
    effectAction->effectId = effect->id;
    element.GetTriggerList().Append(std::move(trigger));
}

std::unique_ptr<kiv::Courseware> BuildModel(const Plan &plan)
{
    auto courseware = std::make_unique<kiv::Courseware>(&Registry());
    kiv::PageManager &store = *courseware->GetPageManager();
    store.SetAutoRelease(false);
    std::vector<kiv::SharedPtr<kiv::Page>> held;
    for (int id : plan.pageIds)
        held.push_back(store.NewPage(id));
    for (std::size_t p = 0; p < plan.pages.size(); ++p) {
        kiv::Layer *layer = held[p]->NewLayer(-1, 0);
        int index = 0;
        for (const Plan::Item &item : plan.pages[p]) {
            kiv::Element *element = Registry().CreateElement(kKinds[item.kind], 0, nullptr);
            element->index = index++;
            if (item.kind == 3) {
                Registry().CreateElement("text", 0, element);
                Registry().CreateElement("image", 0, element);
            } else if (item.kind == 5) {
                auto *panel = static_cast<kiv::ElementDynamicPanel *>(element);
                const int shown = plan.pageIds[std::size_t(item.shownPage)];
                panel->AppendPanel("state", store.GetById(shown));
            }
            if (item.triggered)
                FillElement(*element);
            layer->GetElementList().AppendElement(element);
        }
    }
    kiv::Story *story = courseware->AppendStory(0);
    for (std::size_t p = 0; p < plan.pageIds.size(); ++p) {
        const auto start = static_cast<std::int64_t>(p) * 1000;
        story->Append(kiv::PageRef { store.GetById(plan.pageIds[p]), start, start + 1000 });
    }
    store.SetAutoRelease(true);
    return courseware;
}

// The same number of heap records and strings, in plain vectors.
struct RawElement
{
    int id = 0;
    int kind = 0;
    std::string sound;
    std::vector<std::unique_ptr<RawElement>> children;
    std::vector<std::unique_ptr<int>> actions;
    std::vector<std::unique_ptr<int>> effects;
    struct RawPage *shown = nullptr;
};

struct RawPage
{
    int id = 0;
    std::vector<std::unique_ptr<RawElement>> elements;
};

struct RawModel
{
    std::vector<std::unique_ptr<RawPage>> pages;
    std::unordered_map<int, RawPage *> byId;
    std::vector<RawPage *> story;
};

std::unique_ptr<RawModel> BuildRaw(const Plan &plan)
{
    auto model = std::make_unique<RawModel>();
    for (int id : plan.pageIds) {
        model->pages.push_back(std::make_unique<RawPage>());
        model->pages.back()->id = id;
        model->byId.emplace(id, model->pages.back().get());
    }
    int nextId = 1;
    for (std::size_t p = 0; p < plan.pages.size(); ++p) {
        for (const Plan::Item &item : plan.pages[p]) {
            auto element = std::make_unique<RawElement>();
            element->id = nextId++;
            element->kind = item.kind;
            if (item.kind == 3) {
                element->children.push_back(std::make_unique<RawElement>());
                element->children.push_back(std::make_unique<RawElement>());
            } else if (item.kind == 5) {
                element->shown = model->byId.at(plan.pageIds[std::size_t(item.shownPage)]);
            }
            if (item.triggered) {
                element->sound = "sound-" + std::to_string(element->id % 7);
                element->actions.push_back(std::make_unique<int>(1));
                element->actions.push_back(std::make_unique<int>(2));
                element->effects.push_back(std::make_unique<int>(3));
            }
            model->pages[p]->elements.push_back(std::move(element));
        }
    }
    for (int id : plan.pageIds)
        model->story.push_back(model->byId.at(id));
    return model;
}

// glibc leaves freed small blocks unmerged until the next large request or a trim, so a model's
// frees are finished by whoever allocates next. Asking for a large block right after each model
// goes makes every size finish its own, while its blocks are still in the caches; otherwise a
// size whose teardown asks for large blocks pays for the model before it, and the others leave
// theirs to the untimed trim of the next run.
void MergeFreedBlocks()
{
    // Volatile, so the compiler keeps the request.
    static void *volatile s_large;
    s_large = std::malloc(4096);
    std::free(s_large);
}

// Milliseconds per model: builds kWorkingSetPages pages' worth of models, keeps them all until
// the last is built, then frees them.
template<typename Build> double SameWorkingSet(const Plan &plan, Build build)
{
    // What the run before left in the allocator's free lists is not this run's to sort out.
    malloc_trim(0);
    const int models = kWorkingSetPages / int(plan.pageIds.size());
    const std::int64_t start = benchfigures::nowNs();
    std::vector<decltype(build(plan))> built;
    for (int m = 0; m < models; ++m)
        built.push_back(build(plan));
    for (auto &model : built) {
        model.reset();
        MergeFreedBlocks();
    }
    return double(benchfigures::nowNs() - start) / 1e6 / models;
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::printf("%s at the start\n", benchfigures::machineLoad().c_str());
    const int sizes[] = { 20, 200, 2000 };
    std::vector<double> model[3];
    std::vector<double> raw[3];
    std::vector<Plan> plans;
    for (int size : sizes)
        plans.push_back(MakePlan(size));
    SameWorkingSet(plans[2], BuildModel); // warms the allocator and the caches once
    for (int round = 0; round < rounds; ++round) {
        for (int s = 0; s < 3; ++s) {
            model[s].push_back(SameWorkingSet(plans[std::size_t(s)], BuildModel));
            raw[s].push_back(SameWorkingSet(plans[std::size_t(s)], BuildRaw));
        }
    }
    for (int s = 0; s < 3; ++s) {
        std::printf("%4d pages: model %s; baseline %s\n", sizes[s],
                    benchfigures::describe(benchfigures::spread(model[s]), "ms", 3).c_str(),
                    benchfigures::describe(benchfigures::spread(raw[s]), "ms", 3).c_str());
    }
    bool reached = true;
    for (int s = 1; s < 3; ++s) {
        const double growth
            = benchfigures::spread(model[s]).median / benchfigures::spread(model[s - 1]).median;
        const double rawGrowth
            = benchfigures::spread(raw[s]).median / benchfigures::spread(raw[s - 1]).median;
        reached = reached && growth <= 11;
        std::printf("%d to %d pages: model time x%.2f (baseline x%.2f); goal at most x11: %s\n",
                    sizes[s - 1], sizes[s], growth, rawGrowth, growth <= 11 ? "within" : "OVER");
    }
    std::printf("%s at the end\n", benchfigures::machineLoad().c_str());
    return reached ? 0 : 1;
}
