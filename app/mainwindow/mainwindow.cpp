#include "mainwindow.h"

#include "im.h"
#include "redaction.h"
#include "utilmisc.h"
#include "vntrace.h"

#include <QApplication>
#include <QFileOpenEvent>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    const QString link = Util::Misc::launchArgument();
    if (!link.isEmpty())
        parseUrlProtocol(link);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::FileOpen) {
        const QUrl url = static_cast<QFileOpenEvent *>(event)->url();
        if (!url.isEmpty())
            parseUrlProtocol(url.toString());
    } else if (watched == qApp && event->type() == QEvent::Close) {
        onMacAppExit();
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::parseUrlProtocol(const QString &link)
{
    VN_TRACE(4, 16, 0, "%s parseUrlProtocol %s", "MainWindow",
             qUtf8Printable(kivcommon::redaction::url(link)));
    return true;
}

void MainWindow::clickedOnDock()
{
    if (IM *im = IM::getInstance())
        im->showMainForm(true);
}

void MainWindow::onMacAppExit()
{
    onSystemQuitCurApp();
}

void MainWindow::onSystemQuitCurApp()
{
    QCoreApplication::quit();
}
