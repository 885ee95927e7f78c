#pragma once

#include <QObject>

namespace kivqplayer {

class Page;

// What the story player asks of the page loader: fetch a page's resources before it is shown.
// GUI thread only.
class AbstractPageLoader : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(AbstractPageLoader)

public:
    explicit AbstractPageLoader(QObject *parent = nullptr);
    ~AbstractPageLoader() override;

    // True when every resource of the page is present (the page is then marked ready);
    // otherwise starts fetching the missing ones and returns false, and loaded() follows once
    // they are there. current is true for the page being entered, false for the next one. A
    // null page and a page already loading give false.
    virtual bool load(Page *page, bool current) = 0;
    // Drops every pending page load; no loaded() follows for them.
    virtual void cancelAll() = 0;

signals:
    void loaded(kivqplayer::Page *page);
    void elementResourceDownloaded(int pageId, int elementId);
};

} // namespace kivqplayer
