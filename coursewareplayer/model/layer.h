#pragma once

#include "dragdropexercise.h"
#include "elementlist.h"
#include "object.h"

#include <set>
#include <string>
#include <vector>

namespace kiv {

// A slide layer of a page: its elements, its drag-and-drop exercise and its triggers. The name
// is the Object name.
class Layer : public Object
{
public:
    // The exercise gets an id from DragDropExercise::GenUniqueId.
    explicit Layer(int id);
    // Same id, clones of the elements with their ids, a copy of the exercise.
    Layer(const Layer &other);
    ~Layer() override;

    Layer *Clone() const { return new Layer(*this); }

    ElementList &GetElementList() { return m_elements; }
    const ElementList &GetElementList() const { return m_elements; }
    DragDropExercise &GetDragDropExercise() { return m_exercise; }
    const DragDropExercise &GetDragDropExercise() const { return m_exercise; }

    bool IsResourceUsed(const std::string &resId) const;
    void GetResourceList(std::set<std::string> &resources) const;
    // The elements only.
    void MapNewResource(const std::string &oldId, const std::string &newId);
    bool ContainsExerciseWidget() const { return m_elements.ContainsExerciseWidget(); }
    bool ContainsElement(const std::string &typeName) const
    {
        return m_elements.ContainsElement(typeName);
    }
    void GetHtmlList(std::vector<std::string> &texts, bool alternate) const;

    // Position in the page's stack; a base layer has 0.
    int index = 0;
    // Clicks pass through to the layers below.
    bool penetrable = true;
    bool baseLayer = false;
    bool visible = false;
    // Editor dialect only.
    bool sceneVisible = false;
    bool expanded = false;
    std::string color;

private:
    ElementList m_elements;
    DragDropExercise m_exercise;
};

} // namespace kiv
