#include "mainformpage.h"

#include "kswebcombinationwidget.h"
#include "webviewpc.h"

#include <memory>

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
    view.load = [](QWidget *made, const QString &url, const std::function<void()> &shown) {
        auto *page = static_cast<KsWebCombinationWidget *>(made);
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(page, &KsWebCombinationWidget::loadFinished, page, [once, shown] {
            QObject::disconnect(*once);
            shown();
        });
        // The view shows the page as it comes: the form waits off the screen meanwhile.
        page->load(url, false);
    };
    return view;
}
