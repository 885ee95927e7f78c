#pragma once

class QString;
class QWidget;

// The view the front end's main form shows the school's page in: one of the application's web
// widgets, so that its page calls and links reach the command bus.
QWidget *makeMainFormPage(QWidget *parent, const QString &url);
