/*
 * Sorts navigations by scheme: two in-app schemes leave the engine as text signals, the rest load
 * as usual. Of the script dialogs, an alert is passed on while a confirm is answered here.
 */
#include "kswebenginepage.h"

#include "vntrace.h"

#include <QMessageBox>

namespace {

const int kTraceFailure = 4;
const int kShellModule = 16;

} // namespace

KsWebEnginePage::KsWebEnginePage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

void KsWebEnginePage::javaScriptAlert(const QUrl &, const QString &msg)
{
    emit onJSAlert(msg);
}

bool KsWebEnginePage::javaScriptConfirm(const QUrl &, const QString &msg)
{
    QMessageBox box(QMessageBox::Information, tr("Prompt"), msg,
                    QMessageBox::Ok | QMessageBox::Cancel, view());
    // Enter on the freshly opened box declines, as Escape does.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

bool KsWebEnginePage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("vnim") && scheme != QLatin1String("varnukkestal"))
        return true;
    // A frame the page embeds is not the page: its in-app links go nowhere.
    if (!isMainFrame) {
        VN_TRACE(kTraceFailure, kShellModule, 0, "in-app link from a sub-frame refused: %s",
                 qUtf8Printable(scheme));
        return false;
    }
    const QString text = url.toString();
    // Goes out before the navigation is refused, so a listener can tell the unloaded link that
    // follows from a real failure.
    emit schemeUrlLoadFinished(text);
    emit openJumpUrl(text);
    return false;
}
