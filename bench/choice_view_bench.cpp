// A choice question's text view with four options of 500 characters, from its construction to
// its laid-out picture, against four bare QTextEdits with the same HTML in a QVBoxLayout from
// the same start, alternated in one run. The bare column is shown at the view's size and its
// editors, like the view's, show no scroll bar: at its own size it painted half the view's
// pixels, the work that other processes' memory traffic slows most, and its overflowing editors
// laid their texts out once more for a scroll bar, which the view never does. Both run on this
// thread alone and are timed in its processor time: on a machine loaded beyond its processors,
// the wall times of these few milliseconds are mostly other processes' turns, which fall on
// either side by chance. Prints its figures, the wall times beside, and exits non-zero when
// the view takes more than 1.5 times the bare widgets.
#include "benchfigures.h"

#include "exercises/textchoicewidget.h"

#include "runtime/courseware.h"
#include "runtime/page.h"
#include "runtime/runtimerecords.h"
#include "runtime/story.h"

#include <QApplication>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kRounds = 100;
constexpr int kOptions = 4;
constexpr int kOptionCharacters = 500;
constexpr double kLimit = 1.5;

QString optionHtml(int index)
{
    const QString words = QStringLiteral("option %1 says a long thing ").arg(index);
    return QStringLiteral("<p>%1</p>")
        .arg(words.repeated(kOptionCharacters / words.size() + 1).left(kOptionCharacters));
}

QString coursewareXml()
{
    QString options;
    for (int i = 0; i < kOptions; ++i)
        options += QStringLiteral("<option id=\"%1\"><text><![CDATA[%2]]></text></option>")
                       .arg(i)
                       .arg(optionHtml(i));
    return QStringLiteral(
               "<kiv><courseware versionName=\"1.6\"><style width=\"1280\" height=\"720\"/>"
               "<chapters><chapter><pages><normalPage id=\"1\" startTime=\"00:00.000\" "
               "endTime=\"00:10.000\" number=\"1\"><slideLayers><slideLayer id=\"1\" "
               "isBaseLayer=\"true\" visible=\"true\"><elements/><choiceQuestion id=\"7\">"
               "<style x=\"0\" y=\"0\" width=\"1280\" height=\"720\"/><text><![CDATA[<p>Which "
               "one?</p>]]></text><options isRandom=\"0\" answerId=\"0\">%1</options>"
               "</choiceQuestion></slideLayer></slideLayers></normalPage></pages></chapter>"
               "</chapters><stories><story id=\"1\"><page ref=\"1\" startTime=\"00:00.000\" "
               "endTime=\"00:10.000\"/></story></stories></courseware></kiv>")
        .arg(options);
}

// Shows the widget and lets every layout it asked for run.
void layOut(QWidget &widget)
{
    widget.show();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

std::int64_t threadNs()
{
    timespec time {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Milliseconds of this thread's processor time and of the wall clock.
struct Times
{
    double thread;
    double wall;
};

Times timed(const std::function<bool()> &work, bool *ok)
{
    const std::int64_t thread = threadNs();
    const std::int64_t wall = benchfigures::nowNs();
    *ok = work() && *ok;
    return { double(threadNs() - thread) / 1e6, double(benchfigures::nowNs() - wall) / 1e6 };
}

bool buildView(kivqplayer::Element *element, QSize *laidOut = nullptr)
{
    kivqplayer::TextChoiceWidget view(nullptr);
    view.setModel(element);
    layOut(view);
    if (laidOut)
        *laidOut = view.size();
    return view.items().size() == kOptions;
}

bool buildBare(const QSize &size)
{
    QWidget widget;
    widget.resize(size);
    auto *layout = new QVBoxLayout(&widget);
    for (int i = 0; i < kOptions; ++i) {
        auto *edit = new QTextEdit(&widget);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHtml(optionHtml(i));
        layout->addWidget(edit);
    }
    layOut(widget);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware { &records };
    courseware.loadFromXml(coursewareXml());
    kivqplayer::Element *element = courseware.storyAt(0)->pageAt(0)->elementById(7, true);
    if (!element)
        return 2;
    // One of each first, so that fonts and styles are loaded for both.
    QSize viewSize;
    bool ok = buildView(element, &viewSize) && buildBare(viewSize);
    std::vector<double> view, bare, viewWall, bareWall;
    for (int round = 0; round < kRounds; ++round) {
        const Times viewRound = timed([&] { return buildView(element); }, &ok);
        const Times bareRound = timed([&] { return buildBare(viewSize); }, &ok);
        view.push_back(viewRound.thread);
        viewWall.push_back(viewRound.wall);
        bare.push_back(bareRound.thread);
        bareWall.push_back(bareRound.wall);
    }
    if (!ok)
        return 2;
    const benchfigures::Spread viewFigure = benchfigures::spread(view);
    const benchfigures::Spread bareFigure = benchfigures::spread(bare);
    const double ratio = viewFigure.median / bareFigure.median;
    const double wallRatio
        = benchfigures::spread(viewWall).median / benchfigures::spread(bareWall).median;
    std::printf("in this thread's processor time:\nchoice text view, built and laid out %s\n"
                "four bare text edits in a column   %s\nratio %.3f (limit %.2f); on the wall "
                "clock %.3f\n",
                benchfigures::describe(viewFigure, "ms", 2).c_str(),
                benchfigures::describe(bareFigure, "ms", 2).c_str(), ratio, kLimit, wallRatio);
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    return ratio <= kLimit ? 0 : 1;
}
