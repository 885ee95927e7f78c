#pragma once

#include <QApplication>

// The application object. Until the main window takes over it keeps the last launch link an
// open-URL event brought.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    // Never consumes an event.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Stops the capture and returns the captured link (empty when none arrived).
    QString getSchemeURLAndStopMonitor();

private:
    QString m_schemeUrl;
};
