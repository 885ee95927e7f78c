/*
 * Puts a stage page into a real view and sends it mouse events, so that a test can work with page
 * coordinates throughout. showInView() comes first: it makes the view's coordinates equal the
 * scene's and waits for the window, and the mouse helpers then act on the viewport. eventTypes()
 * reduces what a signal spy caught to a list that is easy to compare.
 */
#pragma once

#include "stagefixture.h"

#include "stage/event.h"
#include "stage/pagegraphicsview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

// A stage page in a view whose coordinates are the scene's, with the mouse driven through it.
struct ViewedStage : StagePage
{
    explicit ViewedStage(const QString &layers, int width = 1280, int height = 720,
                         kivqplayer::RequestTransport *transport = nullptr)
        : StagePage(layers, width, height, transport)
        , view(&scene)
    {
    }

    // Shows the page and the view.
    void showInView()
    {
        show();
        const QSize size(page()->width(), page()->height());
        // A fixed scene rectangle, no frame, no scroll bars and the top left alignment keep the
        // point (0, 0) of the viewport on the page's corner.
        scene.setSceneRect(QRectF(QPointF(0, 0), size));
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.resize(size);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    void move(const QPoint &at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        // A move is caused by no button, so the held ones go in separately. sendEvent() delivers
        // at once, and the effects can be checked on return.
        QMouseEvent event(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }
    void press(const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(view.viewport(), button, Qt::NoModifier, at);
    }
    void release(const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(view.viewport(), button, Qt::NoModifier, at);
    }
    void click(const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
    {
        press(at, button);
        release(at, button);
    }

    kivqplayer::PageGraphicsView view;
};

// The types of the events a spy on eventTriggered caught.
inline QList<int> eventTypes(const QSignalSpy &spy, bool withHover = true)
{
    QList<int> types;
    for (const QList<QVariant> &arguments : spy) {
        // The event has to be the signal's first argument.
        const int type = arguments.at(0).value<kivqplayer::Event>().type;
        if (withHover
            || (type != kivqplayer::Event::HoverEnter && type != kivqplayer::Event::HoverLeave))
            types << type;
    }
    return types;
}
