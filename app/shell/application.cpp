/*
 * Filters its own events from construction on and keeps the link of the latest open-URL event, a
 * later link replacing an earlier one. getSchemeURLAndStopMonitor ends this and hands the link
 * over.
 */
#include "application.h"

#include "redaction.h"
#include "vntrace.h"

#include <QFileOpenEvent>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    installEventFilter(this);
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::FileOpen) {
        const QUrl url = static_cast<QFileOpenEvent *>(event)->url();
        if (!url.isEmpty()) {
            m_schemeUrl = url.toString();
            // The trace gets the redacted form of the link.
            VN_TRACE(4, 16, 0, "%s parseUrlProtocol  Application %s", "eventFilter",
                     qUtf8Printable(kivcommon::redaction::url(m_schemeUrl)));
        }
    }
    return QApplication::eventFilter(watched, event);
}

QString Application::getSchemeURLAndStopMonitor()
{
    removeEventFilter(this);
    return m_schemeUrl;
}
