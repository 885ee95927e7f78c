#pragma once

#include "runtime/abstractpageloader.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace kivqplayer {

class Page;
class ResourceLoader;

// Makes sure the files a page shows are on disk before it plays: asks the resource loader
// for every used resource that is missing (audio and video are streamed, not fetched) and
// reports the page once the last of them was reported, saved or failed. Resources the
// courseware does not know, that have no URL, or whose file name is refused are skipped, so
// no page waits for them. Also fetches single resources for one element. GUI thread.
class PageLoader : public AbstractPageLoader
{
    Q_OBJECT
    Q_DISABLE_COPY(PageLoader)

public:
    struct ElementRequest
    {
        int pageId;
        int elementId;
        bool operator==(const ElementRequest &other) const
        {
            return pageId == other.pageId && elementId == other.elementId;
        }
    };

    // The resource loader is not owned and must outlive this loader.
    explicit PageLoader(ResourceLoader *resources, QObject *parent = nullptr);
    ~PageLoader() override;

    // True when every file of the page is present (its resource state becomes 1); false when
    // files are being fetched (loaded() follows once) or for a null or already pending page.
    bool load(Page *page, bool urgent) override;
    // Forgets a pending page and withdraws its requests; no loaded() follows for it.
    void cancel(Page *page);
    void cancelAll() override;

public slots:
    void loadElementResource(kivqplayer::Page *page, int elementId, const QString &resourceId);

private:
    struct Pending
    {
        QSet<QString> waiting;
        QMetaObject::Connection destroyed; // a page deleted while pending is forgotten
    };

    void onResourceLoaded(const QString &id, int code, const QString &message);

    ResourceLoader *m_resources;
    QHash<Page *, Pending> m_pending;
    QHash<QString, QList<ElementRequest>> m_elementRequests;
};

} // namespace kivqplayer
