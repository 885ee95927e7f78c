#pragma once

#include <QWebEnginePage>

namespace kivqbase {

// The page of a widget view: tells the view where the server redirects the main frame, so
// the page it loaded keeps its bridge after a redirect.
class WidgetPage final : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY(WidgetPage)

public:
    WidgetPage(QWebEngineProfile *profile, QObject *parent);

signals:
    void mainFrameRedirected(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};

} // namespace kivqbase
