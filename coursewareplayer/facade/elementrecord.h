#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace kivqplayer {

class Element;
class RecordStorage;

// What the learning records keep of one element: the values the stage recorded when its page
// was left. The kinds with more to keep derive from it; create() and take() pick the class by
// the kind name, so a record read back has the class of the one written. GUI thread only.
class ElementRecord
{
public:
    // Empty, for reading.
    ElementRecord(int id, const QString &type);
    // The element's recorded values; its position cut toward zero to whole pixels.
    explicit ElementRecord(const Element &element);
    ElementRecord(const ElementRecord &) = delete;
    ElementRecord &operator=(const ElementRecord &) = delete;
    virtual ~ElementRecord() = default;

    // Through the storage overload of the record's own class.
    virtual void write(RecordStorage *storage) const;
    virtual void read(RecordStorage *storage);
    // Sets the recorded values and the current state (or panel) without other notifications;
    // the kind's own values only when the element still has the record's kind.
    virtual void apply(Element &element) const;

    // The record class of the kind name, by its row in elementrecord.cpp; a plain record for a
    // name without one.
    static std::unique_ptr<ElementRecord> create(int id, const QString &type);
    static std::unique_ptr<ElementRecord> take(const Element &element);
    // The kinds with a row: every kind of the document model.
    static QStringList kinds();

    int id = 0;
    QString type;
    bool visible = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int rotation = 0;
    // Percent.
    int opacity = 0;
    // The recorded state name; the recorded panel of a dynamic panel.
    QString state;

protected:
    bool isKindOf(const Element &element) const;
};

} // namespace kivqplayer
