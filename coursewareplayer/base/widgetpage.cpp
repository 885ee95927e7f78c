/*
 * Reports server redirects of the main frame by a signal, and leaves the decision to accept a
 * navigation to the base class.
 */
#include "widgetpage_p.h"

namespace kivqbase {

WidgetPage::WidgetPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

bool WidgetPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame && type == NavigationTypeRedirect)
        emit mainFrameRedirected(url);
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

} // namespace kivqbase
