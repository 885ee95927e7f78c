#pragma once

#include "../base/testsettings.h"
#include "../stage/viewedstage.h"

#include "exercises/exerciseitems.h"
#include "exercises/widgetelementitem.h"
#include "loading/requesttransport.h"
#include "schoolserver.h"
#include "widgetstore.h"

#include "base/widgeterrorwidget.h"
#include "base/widgetview.h"
#include "stage/graphicsproxywidget.h"
#include "stage/loadingwidget.h"

#include <QPushButton>
#include <QWebEnginePage>

#include <memory>
#include <unistd.h>

// A page of one widget element, its store on the local school service and the player's
// transport pointed at it.
struct WidgetStage
{
    WidgetStage(localschool::SchoolServer *server, const QString &widgetAttributes)
        : store(server, "/widgets/")
    {
        kivqplayer::ServiceLine line;
        line.widgetStoreUrl = store.baseUrl().toString();
        line.courseCenterApiUrl = store.baseUrl().toString();
        transport.setServiceUrls(line);
        stage = std::make_unique<ViewedStage>(
            layerWith(QStringLiteral("<widget id=\"7\" index=\"0\" %1><style x=\"100\" y=\"50\" "
                                     "width=\"600\" height=\"400\" rotation=\"0\" alpha=\"100\"/>"
                                     "</widget>")
                          .arg(widgetAttributes)),
            1280, 720, &transport);
    }

    kivqplayer::WidgetElementItem *item() const
    {
        return dynamic_cast<kivqplayer::WidgetElementItem *>(stage->item(7));
    }
    kivqbase::WidgetErrorWidget *errorPanel() const
    {
        return item()->view()->findChild<kivqbase::WidgetErrorWidget *>();
    }
    QWidget *loadingMask() const
    {
        return item()->view()->findChild<kivqplayer::LoadingWidget *>();
    }
    bool loadingShown() const { return loadingMask() && loadingMask()->isVisible(); }
    // Clicks a button of the error panel through the view.
    void clickPanelButton(const QString &name)
    {
        auto *button = errorPanel()->findChild<QPushButton *>(name);
        QVERIFY(button);
        QVERIFY(button->isVisible());
        kivqplayer::WidgetElementItem *widget = item();
        const QPoint inView = button->mapTo(widget->view(), button->rect().center());
        auto *proxy = widget->view()->graphicsProxyWidget();
        stage->click(stage->view.mapFromScene(proxy->mapToScene(inView)));
    }

    localschool::WidgetStore store;
    kivqplayer::RequestTransport transport;
    std::unique_ptr<ViewedStage> stage;
};

// Runs a script in the widget's page.
inline void runInPage(kivqplayer::WidgetElementItem *item, const QString &script)
{
    item->view()->page()->runJavaScript(script);
}

// The web engine's sandbox refuses to start as root, which CI runs as; users never are.
inline void allowWebEngineAsRoot()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
