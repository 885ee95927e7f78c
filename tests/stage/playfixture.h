/*
 * Supplies a small lesson as XML and a harness that plays it on the real player, script
 * interpreter and view, so that tests can judge the result by the colour of pixels. Building
 * PlayedCourseware draws the pictures and connects the player's story and time signals to the
 * view, with the courseware still empty. load() then fills it and goes to the story, pixel() reads
 * what the view shows, and close() takes the lesson down again.
 */
#pragma once

#include "triggerfixture.h"

#include "stage/coursewareview.h"

#include <QColor>
#include <QImage>

// A lesson of our own: two pages of 4 s. Page 1 shows a blue picture at (0, 0) and a green one
// at (300, 0) that a click makes fade the blue one out, show layer 3 (a yellow picture at
// (0, 300)) and hide it again 5 s later; a time trigger at 1 s shows layer 2 (a red picture at
// (600, 0)); a blue picture at (900, 0) comes at 2 s and goes at 3 s. Page 2 shows a green
// picture at (0, 0).
inline QString playedLesson()
{
    // The effects stand before the triggers in the element, though they are the later parameter:
    // the final arg() fills %5 with the triggers and %6 with the effects in one pass.
    const auto picture = [](int id, const QString &res, int x, int y,
                            const QString &triggerList = QString(),
                            const QString &effects = QString()) {
        return QStringLiteral("<image id=\"%1\" res=\"%2\"><style alpha=\"100\" x=\"%3\" y=\"%4\" "
                              "width=\"200\" height=\"200\"/><effects>%6</effects>%5</image>")
            .arg(id)
            .arg(res)
            .arg(x)
            .arg(y)
            .arg(triggerList.isEmpty() ? QString() : triggers(triggerList), effects);
    };
    // Layers made here start hidden, so their pictures appear only through a showLayerAction.
    const auto layer = [](int id, const QString &elements) {
        return QStringLiteral("<slideLayer id=\"%1\" index=\"%1\" isBaseLayer=\"false\" "
                              "visible=\"false\"><elements>%2</elements></slideLayer>")
            .arg(id)
            .arg(elements);
    };
    // Layers and pictures are numbered separately, and the action decides which is meant. In the
    // click trigger effectAction's target 1 is the blue picture, not the base layer, and
    // showLayerAction's target 3 is the layer with picture 4, not the red picture 3. The hide
    // delay of 5000 ms is longer than the whole page of 4000 ms. Picture 6 has effects of duration
    // 0, so at 2 s and 3 s it switches at once, with no half-faded colour between.
    const QString first
        = QStringLiteral("<slideLayers><slideLayer id=\"1\" isBaseLayer=\"true\" "
                         "visible=\"true\"><elements>%1</elements></slideLayer>%2</slideLayers>")
              .arg(picture(1, "blue", 0, 0, QString(),
                           "<eff id=\"5\" type=\"out\" action=\"fade\" duration=\"200\" "
                           "purpose=\"trigger\"/>")
                       + picture(2, "green", 300, 0,
                                 trigger(1, "<clickCondition/>",
                                         caseOf("<effectAction targetId=\"1\" effectId=\"5\"/>"
                                                "<showLayerAction targetId=\"3\"/><hideLayerAction "
                                                "targetId=\"3\" delayTime=\"5000\"/>")))
                       + picture(6, "blue", 900, 0, QString(),
                                 "<eff id=\"6\" type=\"in\" action=\"fade\" duration=\"0\" "
                                 "startTime=\"00:02.000\"/><eff id=\"7\" type=\"out\" "
                                 "action=\"fade\" duration=\"0\" startTime=\"00:03.000\"/>"),
                   layer(2, picture(3, "red", 600, 0)) + layer(3, picture(4, "yellow", 0, 300)))
        + triggers(trigger(2, "<timeCondition type=\"1\" time=\"00:01.000\"/>",
                           caseOf("<showLayerAction targetId=\"2\"/>")));
    // Green lies where page 1 has its first blue picture, so a pixel in that corner tells the
    // pages apart.
    const QString second = QStringLiteral("<slideLayers><slideLayer id=\"1\" isBaseLayer=\"true\" "
                                          "visible=\"true\"><elements>%1</elements></slideLayer>"
                                          "</slideLayers>")
                               .arg(picture(11, "green", 0, 0));
    // The id is also the file's base name; the four names must be those the PlayedCourseware
    // constructor saves as pictures.
    QString resources = "<resources>";
    for (const char *name : { "blue", "green", "red", "yellow" })
        resources += QStringLiteral("<res id=\"%1\" extension=\"png\" url=\"%1.png\"/>").arg(name);
    resources += "</resources>";
    // The spans join without a gap, 0 to 4 s and 4 to 8 s, and appear twice, at the page and in
    // the story; a change of length has to be made in both places.
    return coursewareXml(
        resources
        + QStringLiteral("<chapters><chapter><pages><normalPage id=\"1\" number=\"1\" "
                         "startTime=\"00:00.000\" endTime=\"00:04.000\">%1</normalPage>"
                         "<normalPage id=\"2\" number=\"2\" startTime=\"00:04.000\" "
                         "endTime=\"00:08.000\">%2</normalPage></pages></chapter>"
                         "</chapters><stories><story id=\"1\"><page ref=\"1\" "
                         "startTime=\"00:00.000\" endTime=\"00:04.000\"/><page ref=\"2\" "
                         "startTime=\"00:04.000\" endTime=\"00:08.000\"/></story></stories>")
              .arg(first, second));
}

// The lesson on the whole stage: the real courseware player on the engine's line player drives
// the courseware view, as the player facade wires them.
struct PlayedCourseware
{
    PlayedCourseware()
    {
        // One plain colour per file, 200 by 200 as in the lesson's style, so any point well inside
        // a picture gives its colour.
        for (const auto &[name, colour] :
             { std::pair { "blue", Qt::blue }, std::pair { "green", Qt::green },
               std::pair { "red", Qt::red }, std::pair { "yellow", Qt::yellow } }) {
            QImage picture(200, 200, QImage::Format_ARGB32);
            picture.fill(QColor(colour));
            picture.save(folder.filePath(QStringLiteral("%1.png").arg(name)));
        }
        // The view has held the host's address since its construction; the host learns of the
        // player only here, before a courseware is set.
        host.player = &player;
        player.setVideoOutput(view.pageView()->videoSurface());
        // A frame would take room at the edge and shift the page against the coordinates given to
        // pixel().
        view.setFrameShape(QFrame::NoFrame);
        view.resize(1280, 720);
        QObject::connect(&player, &kivqplayer::CoursewarePlayer::currentStoryChanged, &view,
                         &kivqplayer::CoursewareView::setCurrentStory);
        QObject::connect(&player, &kivqplayer::CoursewarePlayer::currentTimeChanged, &view,
                         [this](qlonglong time, int reason) {
                             // Reason 1 is passed on as a jump to a time, any other reason as
                             // ordinary progress.
                             if (reason == 1)
                                 view.seek(time);
                             else
                                 view.tick(time);
                         });
        // View and player get the same object while it is empty; load() later fills it in place.
        view.setCourseware(&courseware);
        player.setCourseware(&courseware);
    }

    void load()
    {
        // The order counts: the lesson is parsed and its picture folder known before the script is
        // initialised, and the player goes to the story last, when all the others are ready.
        courseware.loadFromXml(playedLesson());
        courseware.setResourceRootDir(folder.path());
        script.initialise();
        player.gotoStory(0, 0, true);
    }
    void close()
    {
        // Stopped first, so that no time signal drives the view while the courseware is being
        // emptied.
        player.stop();
        courseware.reset();
        script.uninit();
    }
    // Grabs the page anew at each call, so it shows the state of that moment. At the start of page
    // 1, (100, 100) lies in the blue picture.
    QColor pixel(int x, int y) const { return view.grabPage().toImage().pixelColor(x, y); }

    // The order of the members is part of the design: each is built after those whose addresses it
    // takes, and destroyed before them. The view goes first, while host, script, player and
    // courseware still exist.
    QTemporaryDir folder;
    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware { &records };
    kivqplayer::ScriptInterpreter script { &courseware };
    kiv::EngineLineMediaPlayer line { true };
    kivqplayer::CoursewarePlayer player { nullptr, &line, nullptr };
    PlayerHost host;
    kivqplayer::CoursewareView view { nullptr, &host, nullptr, &script };
};
