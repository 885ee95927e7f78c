/*
 * Gives the main window a size, a title and an empty central widget, which the window owns.
 * setupUi has to run before centralWidget is read, as the pointer is unset until then.
 */
#pragma once

#include <QCoreApplication>
#include <QMainWindow>
#include <QWidget>

// The hidden window's form: nothing on it is ever shown.
class Ui_MainWindow
{
public:
    QWidget *centralWidget;

    void setupUi(QMainWindow *window)
    {
        if (window->objectName().isEmpty())
            window->setObjectName(QStringLiteral("MainWindow"));
        window->resize(400, 300);
        centralWidget = new QWidget(window);
        centralWidget->setObjectName(QStringLiteral("centralWidget"));
        window->setCentralWidget(centralWidget);
        window->setWindowTitle(QCoreApplication::translate("MainWindow", "MainWindow"));
    }
};
