#include "mainformpage.h"

#include "kswebcombinationwidget.h"
#include "surfacelook.h"
#include "webviewpc.h"

#include <QQuickWidget>
#include <QWebEnginePage>

#include <memory>

namespace {

// How long a shown view may take to draw its page before it is taken as drawn.
const int kDrawnWithinMs = 200;

} // namespace

IM::PageView mainFormPageView()
{
    IM::PageView view;
    view.make = [](QWidget *parent, const QString &likelyUrl) {
        auto *page = new KsWebCombinationWidget(parent);
        page->setObjectName(QStringLiteral("mainFormPage"));
        page->initWebwidget();
        // An empty document of the page's origin: its render process is there when the page
        // of that origin comes.
        const QUrl origin
            = QUrl(likelyUrl).adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
        if (origin.isValid() && !origin.host().isEmpty())
            page->webview()->setHtml(QString(), origin);
        return page;
    };
    view.load = [](QWidget *made, const QString &url, const IM::PageView::Then &loaded) {
        auto *page = static_cast<KsWebCombinationWidget *>(made);
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(page, &KsWebCombinationWidget::loadFinished, page, [once, loaded] {
            QObject::disconnect(*once);
            loaded();
        });
        // The view takes the page as it comes: the form waits off the screen meanwhile.
        page->load(url, false);
    };
    // The web view draws on a surface of its own, which renders the page's frames while the view
    // is shown. Until the page's first frame comes, it shows the empty document's plain
    // background, however often it renders.
    view.whenDrawn = [](QWidget *made, const IM::PageView::Then &drawn) {
        auto *page = static_cast<KsWebCombinationWidget *>(made);
        auto *surface = page->webview()->findChild<QQuickWidget *>();
        if (!surface)
            return drawn();
        whenSurfaceShowsMoreThan(surface, page->webview()->page()->backgroundColor(),
                                 kDrawnWithinMs, drawn);
    };
    return view;
}
