#pragma once

#include "resource.h"

#include "model/controllernode.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kiv {
class Story;
struct MediaResource;
} // namespace kiv

namespace kivqplayer {

class Courseware;
class Page;
class PageManager;

// The runtime view of one story: its pages in timeline order, its primary media entries and
// its controller nodes. The page list has the document story's references' length and order.
class Story
{
public:
    Story(PageManager *store, Courseware *courseware, kiv::Story *story);
    Story(const Story &) = delete;
    Story &operator=(const Story &) = delete;

    kiv::Story *value() const { return m_story; }
    Courseware *courseware() const { return m_courseware; }
    int id() const;
    QString title() const;
    bool isStart() const;
    int index() const;

    int pageCount() const { return m_pages.size(); }
    // Null out of range.
    Page *pageAt(int index) const;
    int pageIndexOf(const Page *page) const;
    int pageIndexById(int pageId) const;
    Page *pageById(int pageId) const;
    // -1 out of range.
    qint64 pageStartTime(int index) const;
    // The page playing at the time; the last page from its end on, -1 before the first page
    // or in a gap.
    int pageIndexAt(qint64 time) const;
    qint64 duration() const;

    bool hasPrimaryMedia() const { return primaryMediaCount() > 0; }
    int primaryMediaCount() const;
    kiv::MediaResource *primaryMediaAt(int index) const;
    Resource primaryMediaRefResource(int index) const;
    Resource primaryMediaResource(int index) const;
    QString primaryMediaAbsoluteFilePath(int index) const;
    // Gives the address, course id and content to every entry of the resource; whether any
    // matched.
    bool setPrimaryMediaContent(const QString &resourceId, const QString &address,
                                const QString &courseId, const QByteArray &content);
    void addPrimaryMedia(const QString &resourceId, const QString &refResourceId,
                         const QString &url, const QString &address, const QString &extension,
                         qint64 start, qint64 end);
    // Only for a story without primary media: every page lasts one millisecond.
    void addPlaceholderPrimaryMedia();
    kiv::ControllerNode controllerNode(qint64 time, int &index) const;
    void addControllerNode(qint64 start, qint64 end, bool visible, bool fullScreen);

    QString resourceAbsoluteFilePath(const QString &id) const;
    void resetProhibitSkipPage(int pageId);
    void discard();
    // Empties the document story and the page list; deletes no page.
    void clear();
    bool containExerciseWidget() const;
    // Every page that forbids skipping has its widgets done; false without any web widget.
    bool haveAllExerciseWidgetsDone() const;

private:
    Courseware *m_courseware;
    kiv::Story *m_story;
    QList<Page *> m_pages;
};

} // namespace kivqplayer
