#pragma once

#include <QMainWindow>

// The hidden hub of the running client. This first form only takes the launch link, which it
// traces, and quits on a close request to the application object.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

    bool parseUrlProtocol(const QString &link);

public slots:
    void clickedOnDock();
    void onMacAppExit();
    void onSystemQuitCurApp();
};
