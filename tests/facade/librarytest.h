#pragma once

#include "initialize.h"

#include <QObject>
#include <QStandardPaths>
#include <QtTest>

// The base of a test that runs the library: set up once for the program, with the standard
// paths in test mode so no user's files are touched, and taken down at its end.
class LibraryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(kivqplayer::Initialize(QString()));
    }
    void cleanupTestCase() { kivqplayer::UnInitialize(); }
};
