#include "dragdropexercise.h"

#include "idcounter_p.h"

#include <algorithm>

namespace kiv {

DragDropExercise::DragDropExercise(int id)
    : id(id)
    , triggers(id)
{
}

int DragDropExercise::GenUniqueId()
{
    static IdCounter s_counter;
    return s_counter.Next();
}

bool DragDropExercise::IsResourceUsed(const std::string &resId) const
{
    return triggers.IsResourceUsed(resId)
        || std::any_of(questions.begin(), questions.end(), [&resId](const Question &question) {
               return question.triggers.IsResourceUsed(resId);
           });
}

void DragDropExercise::GetResourceList(std::set<std::string> &resources) const
{
    triggers.GetResourceList(resources);
    for (const Question &question : questions)
        question.triggers.GetResourceList(resources);
}

} // namespace kiv
