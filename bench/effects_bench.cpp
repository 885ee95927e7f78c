// Baselines: 600 bare QVariantAnimations over the same items, each set to its effect's offset by
// setCurrentTime and writing its value into its item; for the page view's seek, the scene's own
// share of it (stop, origin state, seek) followed by bare animations made anew for every effect
// begun by then, each paused at its offset, as the engine makes its components anew; a bare
// QTextCursor that sets the same alphas over the text's one run at once, as the engine does, in
// a shown editor of the same size. Measured alternated with the baseline (A B A B ...), in this
// thread's processor time, which the machine's other work does not move: on a page of 200
// pictures with 600 timeline effects of mixed kinds, a third of them running, the engine's tick
// (median and p99 at most 1.3 times the baseline's) and the page view's seek to the middle of the
// page (median at most 2.7 times the baseline's, which measures 2.0-2.4); on a text of 2000
// characters one typewrite step that shows them all (median at most 0.75 times the baseline's,
// which measures 0.5). Each limit fails when our side takes 1.5 times as long. Prints medians
// with their spread and the machine's load; exits non-zero over a limit.
#include "benchfigures.h"
#include "stagebenchkit.h"

#include "runtime/courseware.h"
#include "runtime/page.h"
#include "runtime/runtimerecords.h"
#include "runtime/story.h"
#include "stage/effectcomponentmanager.h"
#include "stage/effects/effectcomponent.h"
#include "stage/elementitem.h"
#include "stage/elementitemfactorymanager.h"
#include "stage/pagegraphicsscene.h"

#include "runtime/effectlist.h"

#include "textutility.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kElements = 200;
// Over 15 s of the page, as the page clock ticks.
constexpr int kTickRounds = 10000;
constexpr double kTickStep = 1.5;
constexpr int kSeekRounds = 200;
constexpr int kTypeRounds = 100;
constexpr double kTickLimit = 1.3;
constexpr double kSeekLimit = 2.7;
constexpr double kTypeLimit = 0.75;
constexpr qint64 kPageMs = 20000;
constexpr qint64 kFirstTick = 2000;

QString clock(qint64 ms)
{
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// One effect of an element: its timing and what it animates.
struct Plan
{
    QString xml;
    stagebench::BareAnimations::Timing timing;
};

// Enter at the page start, an emphasis over most of the page, exit near its end.
std::vector<Plan> plans(int i)
{
    using Bare = stagebench::BareAnimations;
    const auto eff = [i](int id, const char *type, const char *action, qint64 start, int duration,
                         const QString &more = QString(), const QString &body = QString()) {
        return QStringLiteral("<eff id=\"%1\" type=\"%2\" action=\"%3\" startTime=\"%4\" "
                              "duration=\"%5\" %6>%7</eff>")
            .arg(3 * i + id)
            .arg(QLatin1String(type), QLatin1String(action), clock(start))
            .arg(duration)
            .arg(more, body);
    };
    const qint64 enter = (i % 10) * 50, exit = 19000 + (i % 5) * 100;
    std::vector<Plan> list;
    switch (i % 3) {
    case 0:
        list.push_back(
            { eff(1, "in", "fade", enter, 500), { enter, 500, Bare::Opacity, 0.0, 1.0 } });
        break;
    case 1:
        list.push_back({ eff(1, "in", "wipe", enter, 500, "direction=\"right\""),
                         { enter, 500, Bare::Opacity, 1.0, 1.0 } });
        break;
    default:
        list.push_back({ eff(1, "in", "zoom", enter, 500), { enter, 500, Bare::Scale, 1.0, 1.1 } });
    }
    switch (i % 3) {
    case 0:
        list.push_back(
            { eff(2, "stress", "spark", 1000, 18000), { 1000, 18000, Bare::Opacity, 1.0, 0.0 } });
        break;
    case 1:
        list.push_back({ eff(2, "stress", "rotation", 1000, 18000, "rotation=\"360\""),
                         { 1000, 18000, Bare::Rotation, 0, 360 } });
        break;
    default:
        list.push_back({ eff(2, "stress", "move", 1000, 18000, "moveType=\"0\"",
                             "<points><point x=\"30\" y=\"20\"/></points>"),
                         { 1000, 18000, Bare::Position, QPointF(0, 0), QPointF(30, 20) } });
    }
    if (i % 2)
        list.push_back(
            { eff(3, "out", "fade", exit, 500), { exit, 500, Bare::Opacity, 1.0, 0.01 } });
    else
        list.push_back({ eff(3, "out", "zoom", exit, 500), { exit, 500, Bare::Scale, 1.0, 0.0 } });
    return list;
}

QString pageXml()
{
    QString elements;
    for (int i = 0; i < kElements; ++i) {
        QString effects;
        for (const Plan &plan : plans(i))
            effects += plan.xml;
        elements += QStringLiteral("<image id=\"%1\" res=\"p\"><style alpha=\"100\" x=\"%2\" "
                                   "y=\"%3\" width=\"56\" height=\"60\"/><effects>%4</effects>"
                                   "</image>")
                        .arg(i + 1)
                        .arg((i % 20) * 62 + 10)
                        .arg((i / 20) * 70 + 10)
                        .arg(effects);
    }
    return QStringLiteral(
               "<kiv><courseware versionName=\"1.6\"><style width=\"1280\" height=\"720\"/>"
               "<resources><res id=\"p\" extension=\"png\" url=\"p.png\"/></resources>"
               "<chapters><chapter><pages><normalPage id=\"1\" startTime=\"00:00.000\" "
               "endTime=\"%1\" number=\"1\"><slideLayers><slideLayer id=\"1\" "
               "isBaseLayer=\"true\" visible=\"true\"><elements>%2</elements></slideLayer>"
               "</slideLayers></normalPage></pages></chapter></chapters><stories><story "
               "id=\"1\"><page ref=\"1\" startTime=\"00:00.000\" endTime=\"%1\"/></story>"
               "</stories></courseware></kiv>")
        .arg(clock(kPageMs), elements);
}

// The bare animations of every element's effects.
std::vector<stagebench::BareAnimations::Effect> bareEffects(kivqplayer::PageGraphicsScene &scene,
                                                            kivqplayer::Page &page)
{
    std::vector<stagebench::BareAnimations::Effect> effects;
    for (int i = 0; i < kElements; ++i) {
        QGraphicsItem *item = scene.elementItem(page.id(), i + 1, true);
        for (const Plan &plan : plans(i))
            effects.push_back({ item, plan.timing });
    }
    return effects;
}

// A page of one text of 2000 letters that is typed in.
QString typedTextXml()
{
    QString words;
    for (int i = 0; i < 200; ++i)
        words += QStringLiteral("letters%1 ").arg(i % 100, 2, 10, QLatin1Char('0'));
    return QStringLiteral(
               "<kiv><courseware versionName=\"1.6\"><style width=\"1280\" height=\"720\"/>"
               "<chapters><chapter><pages><normalPage id=\"1\" startTime=\"00:00.000\" "
               "endTime=\"00:10.000\" number=\"1\"><slideLayers><slideLayer id=\"1\" "
               "isBaseLayer=\"true\" visible=\"true\"><elements><text id=\"1\"><style "
               "alpha=\"100\" width=\"1200\" height=\"700\"/><content><![CDATA[<p><span "
               "style=\"color:#333333;\">%1</span></p>]]></content><effects><eff id=\"1\" "
               "type=\"in\" action=\"text_type\" startTime=\"00:00.000\" "
               "duration=\"1000\"/></effects></text></elements></slideLayer></slideLayers>"
               "</normalPage></pages></chapter></chapters><stories><story id=\"1\"><page "
               "ref=\"1\" startTime=\"00:00.000\" endTime=\"00:10.000\"/></story></stories>"
               "</courseware></kiv>")
        .arg(words);
}

// The same alphas as the engine sets them: the text is one run of one colour, so one range.
void bareAlphas(QTextEdit &edit, int count, int alpha)
{
    const QSignalBlocker blocker(&edit);
    QTextCursor cursor(edit.document());
    cursor.setPosition(1);
    QColor colour = cursor.charFormat().foreground().color();
    colour.setAlpha(alpha);
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.beginEditBlock();
    cursor.setPosition(0);
    cursor.setPosition(count, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
    cursor.endEditBlock();
}

void print(const char *name, const std::vector<double> &times)
{
    std::printf("  %-34s %s, p99 %.3f ms\n", name,
                benchfigures::describe(benchfigures::spread(times), "ms", 3).c_str(),
                benchfigures::percentile(times, 0.99));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    QImage picture(56, 60, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    picture.save(folder.filePath(QStringLiteral("p.png")));

    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware(&records);
    courseware.setResourceRootDir(folder.path());
    courseware.loadFromXml(pageXml());
    kivqplayer::Page *page = courseware.storyAt(0)->pageAt(0);
    kivqplayer::ElementItemFactoryManager factory;
    kivqplayer::PageGraphicsScene scene(&factory, nullptr, nullptr);
    scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    kivqplayer::EffectComponentManager engine(&scene);
    engine.setPage(page);
    scene.setPage(page);
    scene.setOriginState();
    engine.setBeginState();
    engine.setBeginFill();
    scene.seek(0);
    engine.seek(0);
    for (qint64 t = 0; t < kFirstTick; t += 25)
        engine.tick(t);

    stagebench::BareAnimations animations(bareEffects(scene, *page));
    std::printf("effects_bench: %d pictures, %zu timeline effects, times on this thread's "
                "processor; %s\n",
                kElements, animations.size(), benchfigures::machineLoad().c_str());
    int running = 0;
    for (const kivqplayer::EffectComponent *component : engine.timelineComponents())
        running += component->state() != 0;
    std::printf("  %d effects running at the first measured tick\n", running);

    std::vector<double> engineTicks, bareTicks;
    for (int round = 0; round < kTickRounds; ++round) {
        const qint64 t = kFirstTick + qint64(kTickStep * round);
        engineTicks.push_back(stagebench::timedOnThread([&] { engine.tick(t); }));
        bareTicks.push_back(stagebench::timedOnThread([&] { animations.tick(t); }));
    }
    std::printf("tick, a third of the effects running:\n");
    print("engine tick", engineTicks);
    print("bare setCurrentTime of 600", bareTicks);

    const qint64 middle = kPageMs / 2;
    const auto bareSeek = [&] {
        scene.stop();
        scene.setOriginState();
        scene.seek(middle);
        animations.seek(middle);
    };
    std::vector<double> engineSeeks, bareSeeks;
    for (int round = 0; round < kSeekRounds; ++round) {
        // From elsewhere on the page each time, as a learner's seeks come.
        engine.tick(middle + 3000);
        engineSeeks.push_back(stagebench::timedOnThread([&] {
            scene.stop();
            engine.stopForSeek(middle);
            scene.setOriginState();
            engine.setBeginState();
            scene.seek(middle);
            engine.seek(middle);
        }));
        bareSeeks.push_back(stagebench::timedOnThread(bareSeek));
    }
    std::printf("seek to the middle of the page:\n");
    print("page view seek with the engine", engineSeeks);
    print("the scene's share, bare animations", bareSeeks);
    // One typewrite step that shows the whole text, each from the text hidden.
    kivqplayer::Courseware typed(&records);
    typed.loadFromXml(typedTextXml());
    kivqplayer::Page *textPage = typed.storyAt(0)->pageAt(0);
    kivqplayer::PageGraphicsScene textScene(&factory, nullptr, nullptr);
    textScene.setPage(textPage);
    kivqplayer::ElementItem *textItem = textScene.elementItem(textPage->id(), 1, true);
    kivqplayer::EffectComponentManager textEngine(&textScene);
    std::unique_ptr<kivqplayer::EffectComponent> typewrite(
        textEngine.create(textItem, kivqplayer::EffectList(textItem->element()).effectById(1)));
    typewrite->start(false);
    QTextEdit bare;
    bare.setHtml(textItem->textEdit()->toHtml());
    // Shown at the size of the engine's editor, which is shown: a hidden editor lays nothing
    // out when its formats change.
    bare.resize(textItem->textEdit()->size());
    bare.show();
    const int letters = bare.document()->characterCount() - 1;
    std::vector<double> typedSteps, bareSteps;
    for (int round = 0; round < kTypeRounds; ++round) {
        typewrite->setCurrentTime(0);
        typedSteps.push_back(stagebench::timedOnThread([&] { typewrite->setCurrentTime(1000); }));
        kivqbase::text_utility::setTextForegroundAlpha(&bare, 0, letters, 1);
        bareSteps.push_back(stagebench::timedOnThread([&] { bareAlphas(bare, letters, 255); }));
    }
    std::printf("one typewrite step over %d characters:\n", letters);
    print("typewrite step", typedSteps);
    print("bare QTextCursor range", bareSteps);
    std::printf("after: %s\n", benchfigures::machineLoad().c_str());

    const auto median
        = [](const std::vector<double> &times) { return benchfigures::spread(times).median; };
    const bool within = stagebench::withinLimits({
        { "tick median", median(engineTicks) / median(bareTicks), kTickLimit },
        { "tick p99",
          benchfigures::percentile(engineTicks, 0.99) / benchfigures::percentile(bareTicks, 0.99),
          kTickLimit },
        { "seek median", median(engineSeeks) / median(bareSeeks), kSeekLimit },
        { "typewrite median", median(typedSteps) / median(bareSteps), kTypeLimit },
    });
    std::printf("%s\n", within ? "within the limits" : "OVER A LIMIT");
    return within ? 0 : 1;
}
