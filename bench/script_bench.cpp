// Baselines: a bare QScriptEngine::evaluate of the same condition text over plain values, and
// a bare story clock step with nothing listening.
// 1. ScriptInterpreter::evaluateExpression of a composite of four sub-expressions against the
//    bare evaluation, alternated (A B A B ...): median and spread of the time per evaluation
//    over the rounds, and their ratio (at most 3 wanted). The same condition with an array in
//    it, which only the script host may run, is timed beside them.
// 2. One clock step through the story player, page player and story media on a story of 2000
//    pages whose current page has 50 timers, alternated with the bare clock step: the 50th and
//    99th percentiles of single steps (under 50 µs wanted at the 99th).
#include "benchfigures.h"

#include "runtime/courseware.h"
#include "runtime/coursewareplayer.h"
#include "runtime/page.h"
#include "runtime/runtimerecords.h"
#include "runtime/scriptinterpreter.h"
#include "runtime/storyplayer.h"
#include "runtime/timeline.h"

#include "abstractlinemediaplayer.h"
#include "model/compositeexpression.h"
#include "model/expression.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScriptEngine>

#include <cstdio>
#include <vector>

namespace {

// A line player without a medium, so that the chain runs without media.
class SilentLinePlayer : public kiv::AbstractLineMediaPlayer
{
public:
    void setServiceUrl(const QString &) override { }
    kiv::MediaVideoSurface *videoOutput() const override { return nullptr; }
    void setVideoOutput(kiv::MediaVideoSurface *) override { }
    void setSpeed(double) override { }
    // The fixed answers describe a player that holds no medium and stands still at zero, so no
    // call in a run can change its state.
    int mediaStatus() const override { return NoMedia; }
    int state() const override { return Stopped; }
    qint64 position() const override { return 0; }
    qint64 bufferPosition() const override { return 0; }
    qint64 duration() const override { return 0; }
    QSize resolution() const override { return QSize(); }
    bool isVideo() const override { return false; }
    // Each open request is turned down, whatever the address or range, so no decoding time can
    // enter the clock step figures.
    bool open(const QString &, const QString &, const QByteArray &, qint64, qint64,
              unsigned) override
    {
        return false;
    }
    void play() override { }
    void pause() override { }
    void resume() override { }
    void stop() override { }
    void setPosition(qint64, unsigned) override { }
    qint64 endTime() const override { return -1; }
    void preloadMedia(const QString &, const QString &, const QByteArray &, qint64) override { }
};

// Each variable's value equals its id: a is 1 and d is 4. benchScript builds its comparisons on
// that, so a changed value here makes its opening check fail.
QString variablesXml()
{
    return QStringLiteral("<variables><variable id=\"1\" name=\"a\" value=\"1\"/>"
                          "<variable id=\"2\" name=\"b\" value=\"2\"/>"
                          "<variable id=\"3\" name=\"c\" value=\"3\"/>"
                          "<variable id=\"4\" name=\"d\" value=\"4\"/></variables>");
}

// Returns false when the condition does not hold or when the interpreter's median is more than
// three times the bare one. The script host's figure is printed only and does not affect the
// result.
bool benchScript()
{
    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware(&records);
    courseware.loadFromXml(QStringLiteral("<kiv><courseware versionName=\"1.6\">%1<chapters>"
                                          "<chapter><pages><normalPage id=\"1\" number=\"1\" "
                                          "startTime=\"00:00.000\" endTime=\"00:10.000\"/></pages>"
                                          "</chapter></chapters></courseware></kiv>")
                               .arg(variablesXml()));
    kivqplayer::ScriptInterpreter interpreter(&courseware);
    interpreter.initialise();
    kiv::CompositeExpression composite;
    composite.op = kiv::Expression::And;
    // Builds one comparison per variable, with the id on the left and the expected value as text
    // on the right: id 3 compares the variable c with "3". Joined by And, the four say the same as
    // the text below.
    for (int id = 1; id <= 4; ++id) {
        kiv::Expression sub;
        sub.left = kiv::Operand { 0, id, std::string(), -1 };
        sub.right = kiv::Operand { 2, -1, std::to_string(id), -1 };
        sub.op = kiv::Expression::Equal;
        composite.AddSub(sub);
    }
    const QString text = QStringLiteral("kiv.a==1&&kiv.b==2&&kiv.c==3&&kiv.d==4");
    QScriptEngine bare;
    QScriptValue kiv = bare.newObject();
    // Mirrors the courseware's variables in the bare engine: id 1 gives the property a, id 4 gives
    // d, each holding its id as its value.
    for (int id = 1; id <= 4; ++id)
        kiv.setProperty(QString(QChar('a' + id - 1)), id);
    bare.globalObject().setProperty(QStringLiteral("kiv"), kiv);
    // Both forms must be true before timing. An && chain stops at its first false term, so a wrong
    // variable would shorten the work and make a time look better than it is.
    if (!interpreter.evaluateExpression(composite).toBool() || !bare.evaluate(text).toBool()) {
        std::printf("the condition does not hold\n");
        return false;
    }
    // The added term is itself true, so the result stays that of the plain text, but it also
    // builds an array and reads its length. Its time therefore covers slightly more work than the
    // other two.
    const QString hosted = text + QStringLiteral("&&[1].length==1");
    constexpr int kRounds = 21;
    constexpr int kEvaluations = 2000;
    std::vector<double> bareTimes;
    std::vector<double> interpreterTimes;
    std::vector<double> hostTimes;
    QElapsedTimer clock;
    // Each round times all three ways one after the other, so a slow spell of the machine tends to
    // fall on all of them rather than on one.
    for (int round = 0; round < kRounds; ++round) {
        clock.start();
        for (int i = 0; i < kEvaluations; ++i)
            bare.evaluate(text, QString(), 1);
        // Nanoseconds for the whole batch become microseconds for one evaluation: 4,000,000 ns
        // over 2000 evaluations is 2 µs.
        bareTimes.push_back(clock.nsecsElapsed() / 1000.0 / kEvaluations);
        clock.start();
        for (int i = 0; i < kEvaluations; ++i)
            interpreter.evaluateExpression(composite);
        interpreterTimes.push_back(clock.nsecsElapsed() / 1000.0 / kEvaluations);
        clock.start();
        for (int i = 0; i < kEvaluations; ++i)
            interpreter.evaluateExpression(hosted, false);
        hostTimes.push_back(clock.nsecsElapsed() / 1000.0 / kEvaluations);
    }
    const benchfigures::Spread a = benchfigures::spread(bareTimes);
    const benchfigures::Spread b = benchfigures::spread(interpreterTimes);
    const benchfigures::Spread c = benchfigures::spread(hostTimes);
    std::printf("condition of four sub-expressions, µs per evaluation, median (min-max) over %d "
                "rounds of %d:\n  bare evaluate      %7.2f (%7.2f-%7.2f)\n  evaluateExpression "
                "%7.2f (%7.2f-%7.2f)\n  ratio %.2f\n  in the script host %7.2f (%7.2f-%7.2f)\n",
                kRounds, kEvaluations, a.median, a.min, a.max, b.median, b.min, b.max,
                b.median / a.median, c.median, c.min, c.max);
    return b.median / a.median <= 3;
}

// Page n, counted from 0, lasts from n * 10 s to (n + 1) * 10 s and has the id n + 1. The story
// refers to the pages by that id with the same spans, so the two lists must stay in step.
QString longStory()
{
    QString pages;
    QString references;
    // Two digits are the least width for minutes, not a cap: 15,000,000 ms, where page 1500
    // starts, becomes 250:00.000.
    const auto time = [](qint64 ms) {
        return QStringLiteral("%1:%2.%3")
            .arg(ms / 60000, 2, 10, QChar('0'))
            .arg(ms / 1000 % 60, 2, 10, QChar('0'))
            .arg(ms % 1000, 3, 10, QChar('0'));
    };
    for (int page = 0; page < 2000; ++page) {
        QString timers;
        if (page == 1500) {
            // Starts are written from the page's own beginning: 100 ms, 300 ms and so on up to
            // 9900 ms, all inside its 10 s.
            for (int i = 0; i < 50; ++i)
                timers += QStringLiteral("<timer start=\"%1\" duration=\"1\" autoPlaying=\"1\"/>")
                              .arg(time(i * 200 + 100));
            timers = "<timers>" + timers + "</timers>";
        }
        const QString span = QStringLiteral("startTime=\"%1\" endTime=\"%2\"")
                                 .arg(time(page * 10000LL), time((page + 1) * 10000LL));
        // The first arg call fills both places of %1, giving id and number the same value; the
        // second fills the span and the timers, which are empty on all pages but one.
        pages += QStringLiteral("<normalPage id=\"%1\" number=\"%1\" %2>%3</normalPage>")
                     .arg(page + 1)
                     .arg(span, timers);
        references += QStringLiteral("<page ref=\"%1\" %2/>").arg(page + 1).arg(span);
    }
    return QStringLiteral("<kiv><courseware versionName=\"1.6\"><chapters><chapter><pages>%1"
                          "</pages></chapter></chapters><stories><story id=\"1\">%2</story>"
                          "</stories></courseware></kiv>")
        .arg(pages, references);
}

// Only the whole chain's 99th percentile decides the result; the bare clock's figures are printed
// for comparison.
bool benchClockStep()
{
    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware(&records);
    courseware.loadFromXml(longStory());
    // Declared before the player that is given its address, as the courseware is, so both outlive
    // it when the function returns.
    SilentLinePlayer line;
    kivqplayer::CoursewarePlayer player(nullptr, &line, nullptr);
    player.setCourseware(&courseware);
    player.setIgnoreLimit(true);
    // Must name the page that longStory gives the timers: index 1500 at 10,000 ms a page, so
    // 15,000,000 ms.
    const qint64 pageStart = 1500 * 10000LL;
    player.gotoStory(0, pageStart, true);
    kivqplayer::Timeline *chain = player.storyPlayer()->timeline();
    kivqplayer::Timeline bare(nullptr);
    bare.setDuration(chain->duration());
    // 380 steps of 25 ms cover 9500 ms, which ends 500 ms before the page does, so no page change
    // is timed. With timers 200 ms apart, about one step in eight reaches a timer's start.
    constexpr int kSteps = 380;
    constexpr int kRounds = 30;
    std::vector<double> chainSteps;
    std::vector<double> bareSteps;
    QElapsedTimer clock;
    for (int round = 0; round < kRounds; ++round) {
        // Both clocks go back to the page's start outside the timed part, so every round covers
        // the same stretch.
        chain->seek(pageStart, true);
        bare.seek(pageStart, true);
        for (int step = 0; step < kSteps; ++step) {
            clock.start();
            chain->increasePosition(25);
            // Each step is kept as a sample of its own, since an average would hide the rare slow
            // ones. The time is read before the vector grows, so its allocations are not counted.
            chainSteps.push_back(clock.nsecsElapsed() / 1000.0);
            clock.start();
            bare.increasePosition(25);
            bareSteps.push_back(clock.nsecsElapsed() / 1000.0);
        }
    }
    std::printf("one clock step on page 1501 of 2000 with 50 timers, µs over %zu steps:\n"
                "  bare clock  p50 %6.2f  p99 %6.2f  max %7.2f\n"
                "  whole chain p50 %6.2f  p99 %6.2f  max %7.2f\n",
                chainSteps.size(), benchfigures::percentile(bareSteps, 0.5),
                benchfigures::percentile(bareSteps, 0.99), benchfigures::percentile(bareSteps, 1.0),
                benchfigures::percentile(chainSteps, 0.5),
                benchfigures::percentile(chainSteps, 0.99),
                benchfigures::percentile(chainSteps, 1.0));
    // Of the 11,400 steps about 114 may take longer without failing the run, so the printed
    // maximum can lie well above 50 µs.
    return benchfigures::percentile(chainSteps, 0.99) < 50;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Both results are stored before they are tested, so a failure in the first benchmark does not
    // keep the second from running and printing its figures.
    const bool script = benchScript();
    const bool step = benchClockStep();
    if (!script || !step)
        std::printf("beyond the limit\n");
    return script && step ? 0 : 1;
}
