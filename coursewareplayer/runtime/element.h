#pragma once

#include <QList>
#include <QMetaType>
#include <QRect>
#include <QString>

namespace kiv {
class Element;
}

namespace kivqplayer {

class Courseware;
class ElementState;
class Layer;
class Page;

// The live view of one document element: what the learner has done to it (current values)
// and what was saved when its page was left (recorded values). Every change of a current value
// goes out once through the page's elementChanged with a change code and the opaque trigger
// that caused it; setting the value an element already has sends nothing. GUI thread only.
class Element
{
public:
    // The change codes of elementChanged.
    enum Change {
        VisibleChange = 0,
        TextChange = 1,
        TextAssignmentChange = 2,
        StateChange = 3,
        CheckedChange = 4,
        ClickableChange = 5,
        DraggableChange = 6,
        AcceptDropsChange = 7,
        EnabledChange = 8,
        OralResultChange = 9,
        PanelChange = 10,
    };

    // Builds the children and the state contents too. Writes the owning state's id into each
    // state element of the document and adjusts some trigger conditions of the document.
    Element(kiv::Element *core, Element *parent, Layer *layer);
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;
    virtual ~Element();

    // Back to the document's values; the kinds send their own codes.
    virtual void discard();
    // Current and recorded values from the document, without a code.
    void initFromValue();

    QString type() const;
    int id() const;
    QString name() const;
    int alpha() const;
    int rotation() const;
    int zValue() const;
    // The document's visibility, not the current one.
    bool isVisible() const;
    QRect rect() const;
    Courseware *courseware() const;
    Page *page() const;
    Layer *layer() const { return m_layer; }
    Element *parentElement() const { return m_parent; }
    // A direct child; null when none.
    Element *childById(int id) const;
    // The document element belongs to a state of another element.
    bool inState() const;
    bool isInteractive() const;
    // Null for an empty or unknown name.
    ElementState *state(const QString &name) const;

    void setCurrentState(const QString &name, void *trigger);
    void setCurrentEnabled(bool enabled, void *trigger);
    void setCurrentVisible(bool visible, void *trigger);
    void setCanClick(bool clickable, void *trigger);
    void setCurrentDragEnabled(bool enabled, void *trigger);
    void setCurrentAcceptDrops(bool accept, void *trigger);
    void addChild(Element *child);

    QString resourceAbsoluteFilePath(const QString &resId) const;
    QString resourceAbsoluteUrl(const QString &resId) const;
    QString resourceAbsoluteAddress(const QString &resId) const;

    const kiv::Element *const coreElement;
    QList<Element *> children;
    QList<ElementState *> stateRecords;
    bool hoverRestoreState = false;
    bool hideAfterClicked = false;
    bool hoverSensitive = false;
    bool clickable = false;
    bool currentEnabled = false;
    bool currentVisible = false;
    double currentX = 0;
    double currentY = 0;
    int currentRotation = 0;
    int currentAlpha = 0;
    int currentWidth = 0;
    int currentHeight = 0;
    QString lastRecordableState;
    QString currentState;
    bool currentDragEnabled = false;
    bool currentAcceptDrops = false;
    bool recordedVisible = false;
    double recordedX = 0;
    double recordedY = 0;
    int recordedRotation = 0;
    int recordedAlpha = 0;
    int recordedWidth = 0;
    int recordedHeight = 0;
    QString recordedState;

protected:
    // Sends one change code through the page.
    void notify(int change, void *trigger);
    kiv::Element *core() const { return m_core; }

private:
    kiv::Element *m_core;
    Element *m_parent;
    Layer *m_layer;
};

} // namespace kivqplayer

Q_DECLARE_METATYPE(kivqplayer::Element *)
