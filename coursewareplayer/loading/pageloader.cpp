/*
 * Turns a page's resource list into downloads, and the download reports back into page and element
 * signals. load() and loadElementResource() both filter through fetchable(), look on disk and hand
 * what is missing to the shared ResourceLoader. Its loaded signal comes back to
 * onResourceLoaded(), which takes the id off the pages waiting in m_pending and answers the
 * elements noted in m_elementRequests. cancel() and cancelAll() drop this bookkeeping and withdraw
 * the requests.
 */
#include "pageloader.h"

#include "logstream.h"
#include "resourceloader.h"
#include "resultcode.h"
#include "runtime/courseware.h"
#include "runtime/page.h"
#include "runtime/resource.h"
#include "utility.h"

#include <QPointer>

namespace kivqplayer {

namespace {

// The resource a page may fetch: known to the courseware, with a URL and a file name that
// passes the resource-path check. Null otherwise.
kiv::Resource *fetchable(const Page *page, const QString &id)
{
    Courseware *courseware = page->courseware();
    kiv::Resource *record = courseware ? courseware->resource(id) : nullptr;
    if (!record)
        return nullptr;
    const Resource resource(record);
    if (resource.url().isEmpty())
        return nullptr;
    // Logs the refusal at level 3 itself.
    if (courseware->resourceAbsoluteFilePath(id).isEmpty())
        return nullptr;
    return record;
}

QString localFileName(const Resource &resource)
{
    return resource.id() + QLatin1Char('.') + resource.extension();
}

} // namespace

PageLoader::PageLoader(ResourceLoader *resources, QObject *parent)
    : AbstractPageLoader(parent)
    , m_resources(resources)
{
    connect(m_resources, &ResourceLoader::loaded, this, &PageLoader::onResourceLoaded);
}

PageLoader::~PageLoader() = default;

bool PageLoader::load(Page *page, bool urgent)
{
    if (!page || m_pending.contains(page))
        return false;
    QSet<QString> waiting;
    const QSet<QString> used = page->usedResourceList();
    for (const QString &id : used) {
        kiv::Resource *record = fetchable(page, id);
        if (!record)
            continue;
        const Resource resource(record);
        // Only page loading leaves these out; loadElementResource() has no such test and fetches
        // audio or video when an element asks for it.
        if (kivqbase::utility::isAudioSuffix(resource.extension())
            || kivqbase::utility::isVideoSuffix(resource.extension())) {
            continue;
        }
        const QString fileName = localFileName(resource);
        if (m_resources->exists(fileName, resource.size()))
            continue;
        waiting.insert(id);
        // Forced, because exists() has just been tested above with the same name and size.
        m_resources->download(id, resource.url(), resource.size(), fileName, true, urgent);
    }
    if (waiting.isEmpty()) {
        page->setLoadState(1);
        return true;
    }
    page->setLoadState(0);
    // The lambda uses the page only as a hash key: when destroyed is emitted, the Page part of the
    // object is already gone.
    const QMetaObject::Connection destroyed
        = connect(page, &QObject::destroyed, this, [this, page] { m_pending.remove(page); });
    m_pending.insert(page, Pending { waiting, destroyed });
    return false;
}

void PageLoader::loadElementResource(Page *page, int elementId, const QString &resourceId)
{
    if (!page)
        return;
    kiv::Resource *record = fetchable(page, resourceId);
    if (!record)
        return;
    const Resource resource(record);
    const QString fileName = localFileName(resource);
    if (m_resources->exists(fileName, resource.size()))
        return;
    // Noted before the download is asked for, so the id is known when its report arrives. The
    // request holds the page's id, not its pointer, so it stays valid if the page is deleted
    // meanwhile.
    QList<ElementRequest> &requests = m_elementRequests[resourceId];
    const ElementRequest request { page->id(), elementId };
    if (!requests.contains(request))
        requests.append(request);
    m_resources->download(resourceId, resource.url(), resource.size(), fileName, true, true);
}

void PageLoader::cancel(Page *page)
{
    const auto found = m_pending.find(page);
    if (found == m_pending.end())
        return;
    m_resources->cancel(found->waiting);
    // Must come before the erase, which invalidates found and the connection handle stored there.
    disconnect(found->destroyed);
    m_pending.erase(found);
}

void PageLoader::cancelAll()
{
    // The loader takes one requester off per id and call, so elements and pages withdraw
    // separately: an id wanted by one element and one page stands at 2 and needs both calls.
    const QList<QString> elementIds = m_elementRequests.keys();
    m_resources->cancel(QSet<QString>(elementIds.begin(), elementIds.end()));
    m_elementRequests.clear();
    for (const Pending &pending : qAsConst(m_pending)) {
        m_resources->cancel(pending.waiting);
        disconnect(pending.destroyed);
    }
    m_pending.clear();
}

void PageLoader::onResourceLoaded(const QString &id, int code, const QString &message)
{
    if (code != kivqbase::ResultCode::Success)
        kivqbase::logStream(3) << "kivplayer: download error:" << code << message;
    QList<QPointer<Page>> done;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // A failed download counts as arrived too. With a and b waiting, the report for a leaves b
        // and the page stays; the report for b empties the set and the page is done.
        if (it->waiting.remove(id) && it->waiting.isEmpty()) {
            done.append(it.key());
            disconnect(it->destroyed);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    // A copy, so handlers may change m_elementRequests while the signals are being sent.
    const QList<ElementRequest> requests = m_elementRequests.value(id);
    // Pages leave the hash before anyone hears of them, so a handler may load them again.
    for (const QPointer<Page> &page : qAsConst(done)) {
        // A handler called for an earlier page may have deleted this one.
        if (!page)
            continue;
        page->setLoadState(1);
        emit loaded(page);
    }
    for (const ElementRequest &request : requests)
        emit elementResourceDownloaded(request.pageId, request.elementId);
}

} // namespace kivqplayer
