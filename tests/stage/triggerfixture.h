#pragma once

#include "stagefixture.h"

#include "runtime/coursewareplayer.h"
#include "runtime/scriptinterpreter.h"
#include "runtime/storyplayer.h"
#include "stage/pageview.h"
#include "stage/triggercomponentmanager.h"
#include "stage/triggers/triggercomponent.h"

#include "enginelinemediaplayer.h"

#include <QDesktopServices>
#include <QUrl>
#include <functional>

// Variable 1 "log" collects marks, 2 "a" and 3 "b" steer case conditions, 4 "v" is watched.
inline QString triggerVariables()
{
    return QStringLiteral(
        "<variables><variable id=\"1\" name=\"log\" type=\"0\" value=\"&quot;&quot;\"/>"
        "<variable id=\"2\" name=\"a\" type=\"1\" value=\"0\"/>"
        "<variable id=\"3\" name=\"b\" type=\"1\" value=\"0\"/>"
        "<variable id=\"4\" name=\"v\" type=\"1\" value=\"0\"/></variables>");
}

// An action that appends the letter to the log.
inline QString mark(const QString &letter, int delay = 0)
{
    return QStringLiteral("<setVariableAction targetId=\"1\" delayTime=\"%1\" "
                          "value=\"log + &quot;%2&quot;\"/>")
        .arg(delay)
        .arg(letter);
}

// An action that opens a web link named by the letter; only a run opens it, never an end state.
inline QString link(const QString &letter)
{
    return QStringLiteral("<openUrlAction url=\"http://school.test/%1\"/>").arg(letter);
}

// A case; the condition is a script text over the variables, the else flag as given.
inline QString caseOf(const QString &actions, const QString &condition = QString(),
                      bool elseEnabled = false)
{
    const QString expression = condition.isEmpty()
        ? QString()
        : QStringLiteral("<expressionCondition><compositeExpression op=\"&amp;&amp;\">"
                         "<expression><valueOperand value=\"%1\"/></expression>"
                         "</compositeExpression></expressionCondition>")
              .arg(condition.toHtmlEscaped());
    return QStringLiteral("<case name=\"c\" elseEnabled=\"%1\">%2<actions>%3</actions></case>")
        .arg(elseEnabled ? "true" : "false", expression, actions);
}

inline QString trigger(int id, const QString &condition, const QString &cases)
{
    return QStringLiteral("<trigger id=\"%1\">%2<cases>%3</cases></trigger>")
        .arg(id)
        .arg(condition, cases);
}

inline QString triggers(const QString &list)
{
    return QStringLiteral("<triggers>%1</triggers>").arg(list);
}

// An image element at (0, 0), 100 x 100, with the triggers.
inline QString imageWith(int id, const QString &triggerList = QString(),
                         const QString &extra = QString())
{
    return QStringLiteral("<image id=\"%1\" res=\"pic\"><style alpha=\"100\" x=\"0\" y=\"0\" "
                          "width=\"100\" height=\"100\"/>%2%3</image>")
        .arg(id)
        .arg(extra, triggerList.isEmpty() ? QString() : triggers(triggerList));
}

// A base layer 1 with the elements and a hidden layer 2 with its own triggers and elements.
inline QString twoLayers(const QString &elements, const QString &layerTriggers = QString(),
                         const QString &upperElements = QString())
{
    return QStringLiteral("<slideLayers><slideLayer id=\"1\" isBaseLayer=\"true\" visible=\"true\">"
                          "<elements>%1</elements></slideLayer><slideLayer id=\"2\" index=\"1\" "
                          "isBaseLayer=\"false\" "
                          "visible=\"false\"><elements>%3</elements>%2</slideLayer></slideLayers>")
        .arg(elements, layerTriggers.isEmpty() ? QString() : triggers(layerTriggers),
             upperElements);
}

// Pages of 10 s each, one after another, page i with id i + 1; each body holds layers and
// triggers. Story 1 plays the first storyPages of them, all when -1.
inline QString storyOf(const QStringList &bodies, const QStringList &attributes = QStringList(),
                       int storyPages = -1)
{
    QString pages;
    QString references;
    for (int i = 0; i < bodies.size(); ++i) {
        const QString start = QStringLiteral("00:%1.000").arg(i * 10, 2, 10, QLatin1Char('0'));
        const QString end = QStringLiteral("00:%1.000").arg(i * 10 + 10, 2, 10, QLatin1Char('0'));
        pages += QStringLiteral("<normalPage id=\"%1\" number=\"%1\" startTime=\"%2\" "
                                "endTime=\"%3\" %4>%5</normalPage>")
                     .arg(i + 1)
                     .arg(start, end, attributes.value(i), bodies.at(i));
        if (storyPages < 0 || i < storyPages)
            references += QStringLiteral("<page ref=\"%1\" startTime=\"%2\" endTime=\"%3\"/>")
                              .arg(i + 1)
                              .arg(start, end);
    }
    return QStringLiteral("<chapters><chapter><pages>%1</pages></chapter></chapters>"
                          "<stories><story id=\"1\">%2</story></stories>")
        .arg(pages, references);
}

// Web links opened through the desktop, captured instead of opened.
class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    LinkCatcher()
    {
        for (const char *scheme : { "http", "https", "ftp", "file", "mailto", "school" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~LinkCatcher() override
    {
        for (const char *scheme : { "http", "https", "ftp", "file", "mailto", "school" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // The last path letters of the links opened, in order.
    QString letters() const
    {
        QString text;
        for (const QUrl &url : opened)
            text += url.path().mid(1);
        return text;
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// A page view with a real script interpreter and courseware player over a courseware text;
// the transport, when given, is the scene's for the items that request data.
struct TriggerStage
{
    explicit TriggerStage(const QStringList &bodies, const QStringList &attributes = QStringList(),
                          int storyPages = -1, kivqplayer::RequestTransport *transport = nullptr)
        : lesson(coursewareXml(triggerVariables() + stageResources()
                               + storyOf(bodies, attributes, storyPages)))
        , view(nullptr, &host, transport, &script, &factory)
    {
        lesson.courseware.setResourceRootDir(folder.path());
        view.resize(1280, 720);
        script.initialise();
        host.player = &player;
        player.setCourseware(&lesson.courseware);
        player.gotoStory(0, 0, true);
    }

    kivqplayer::Page *page(int index = 0) const
    {
        return lesson.courseware.storyAt(0)->pageAt(index);
    }
    void show(int index = 0)
    {
        script.setCurrentPage(page(index));
        view.setPage(page(index));
    }
    QString log() { return script.variableValue(1).toString(); }
    void set(int variable, const QString &value) { script.assignVariable(variable, value, false); }
    void send(int type, int elementId, int pageId = 1)
    {
        kivqplayer::Event event;
        event.type = type;
        event.pageId = pageId;
        event.layerId = 1;
        event.elementId = elementId;
        emit view.scene()->eventTriggered(event);
    }
    int liveComponents() const
    {
        return view.triggerManager()->findChildren<kivqplayer::TriggerComponent *>().size();
    }

    QTemporaryDir folder;
    LoadedCourseware lesson;
    kiv::EngineLineMediaPlayer line { false };
    kivqplayer::CoursewarePlayer player { nullptr, &line, nullptr };
    PlayerHost host;
    kivqplayer::ElementItemFactoryManager factory;
    kivqplayer::ScriptInterpreter script { &lesson.courseware };
    kivqplayer::PageView view;
    LinkCatcher links;
};
