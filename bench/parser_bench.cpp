// Baseline: a bare TinyXML parse (TiXmlDocument::Parse) of the same text and its teardown, which
// every reading of a courseware includes; each side is timed from a trimmed heap to a trimmed
// heap, in this thread's processor time: the wall times of a loaded machine take in other
// processes' turns, which fall on either side by chance.
//
// Reading player-dialect courseware (PlayerParser::ParseCourseware: the parse and the model
// it builds) against the bare parse, alternated run by run, on generated coursewares of about
// 0.1, 1, 5 and 20 MB in two shapes: few large pages, and many small pages with stories, page
// references and dynamic panels that show other pages. Figures are milliseconds per MB. Goals:
// reading at most 1.5 times the bare parse at every size, and reading linear for both shapes:
// one reading of 20 MB within 15 % of twenty readings of 1 MB, the two alternated round by
// round so that both see the same machine.
// parser_bench [rounds at 20 MB, 9 by default]
#include "benchfigures.h"

#include "model/courseware.h"
#include "model/elementfactorymanager.h"
#include "parser/playerparser.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <malloc.h>

namespace {

constexpr int kFirstPageId = 100000;

std::string Id(int value)
{
    return std::to_string(value);
}

// Everyday content with its triggers and effects; ids from base on.
std::string Elements(int base, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string id = Id(base + 10 * i);
        switch (i % 4) {
        case 0:
            text += "<text id='" + id + "1' index='" + Id(i)
                + "'><style x='10' y='20' width='300' height='40' rotation='0' alpha='100'/>"
                  "<content><![CDATA[<p><span style='font-size:20px'>Line of text</span></p>]]>"
                  "</content><effects><eff id='"
                + id
                + "2' type='in' action='fade' duration='400' startTime='00:01.000'/></effects>"
                  "</text>";
            break;
        case 1:
            text += "<image id='" + id
                + "3' res='img-1' shadow='0'><style x='1' y='2' width='3' "
                  "height='4'/><triggers><trigger id='"
                + id
                + "4'><clickCondition/><cases><case name='c'><actions><setVariableAction "
                  "targetId='5' value='1'/><playAudioEffectAction res='snd'/></actions></case>"
                  "</cases></trigger></triggers></image>";
            break;
        case 2:
            text += "<rect id='" + id
                + "5'><style x='5' y='5' width='50' height='50'/><shapeStyle "
                  "lineType='0' color='#ff000000' fillColor='#ffff0000' thickness='2' "
                  "roundRadius='0'/></rect>";
            break;
        default:
            text += "<group id='" + id + "6'><style/><elements><text id='" + id
                + "7'><style/></text><image id='" + id
                + "8' res='img-2'><style/></image></elements></group>";
            break;
        }
    }
    return text;
}

std::string PageText(int id, int number, const std::string &elements)
{
    return "<normalPage id='" + Id(id) + "' number='" + Id(number)
        + "' startTime='00:00.000' endTime='00:30.000'><style backgroundColor='#ffffffff'/>"
          "<slideLayers><slideLayer id='1' isBaseLayer='true' visible='true'><elements>"
        + elements
        + "</elements></slideLayer></slideLayers><timers><timer start='00:05.000' "
          "duration='1000' autoPlaying='1'/></timers><triggers><trigger id='9'>"
          "<pageEnterCondition/><cases><case><actions><showAllLayersAction/></actions></case>"
          "</cases></trigger></triggers></normalPage>";
}

std::string Opening()
{
    return "<kiv><courseware versionName='1.6'><resources>"
           "<res id='img-1' extension='png' url='a.png'/>"
           "<res id='img-2' url='b.jpg'/></resources><chapters><chapter><pages>";
}

// Every page in one story, every third in a second; times on the story's line.
std::string Stories(int pages)
{
    std::string text = "</pages></chapter></chapters><stories>";
    for (int story = 1; story <= 2; ++story) {
        text += "<story id='" + Id(story) + "'" + (story == 1 ? " isStart='true'>" : ">");
        for (int p = 0; p < pages; p += story == 1 ? 1 : 3) {
            text += "<page ref='" + Id(kFirstPageId + p) + "' startTime='" + Id(p) + "' endTime='"
                + Id(p + 1) + "'/>";
        }
        text += "</story>";
    }
    return text + "</stories></courseware></kiv>";
}

// Pages of about 100 KB, each with hundreds of elements.
std::string FewLargePages(std::size_t bytes)
{
    std::string text = Opening();
    int pages = 0;
    for (; text.size() < bytes; ++pages)
        text += PageText(kFirstPageId + pages, pages + 1, Elements(pages * 10000, 240));
    return text + Stories(pages);
}

// Pages of about 3 KB: a few elements and a dynamic panel showing two other pages.
std::string ManySmallPages(std::size_t bytes)
{
    std::string text = Opening();
    // The pages a panel shows are far ahead or behind, so finding them costs what it costs.
    const int expected = int(bytes / 3000) + 1;
    int pages = 0;
    for (; text.size() < bytes; ++pages) {
        const std::string panel = "<dynamicPanel id='" + Id(pages * 100 + 99)
            + "' closable='true' movable='false'><style x='300' y='300' width='400' "
              "height='300'/><states><state name='one' ref='"
            + Id(kFirstPageId + (pages * 7919 + 17) % expected) + "'/><state name='two' ref='"
            + Id(kFirstPageId + (pages * 104729 + 5) % expected) + "'/></states></dynamicPanel>";
        text += PageText(kFirstPageId + pages, pages + 1, Elements(pages * 100, 6) + panel);
    }
    return text + Stories(pages);
}

double Milliseconds(const std::function<void()> &work)
{
    // Each side starts from the same allocator: without this the reading would sort out the
    // free lists the bare parse's tree left, and the parse those of the reading. Each is timed
    // until its heap is trimmed again, because glibc merges freed small blocks only when a large
    // one is freed or the heap trimmed: the reading's model frees large blocks after the tree is
    // gone and so merges the tree's blocks in its own time, the bare parse would not.
    malloc_trim(0);
    timespec start {}, end {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    work();
    malloc_trim(0);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
}

double Reading(const std::string &text, kiv::ElementFactoryManager &factories)
{
    return Milliseconds([&] {
        kiv::Courseware courseware(&factories);
        if (kivparser::PlayerParser::ParseCourseware(text.c_str(), courseware, factories) != 0)
            std::abort();
    });
}

struct Figures
{
    double megabytes = 0;
    benchfigures::Spread bare;
    benchfigures::Spread reading;
    benchfigures::Spread ratio;
};

Figures Measure(const std::string &text, int rounds)
{
    kiv::ElementFactoryManager factories;
    std::vector<double> bare;
    std::vector<double> reading;
    std::vector<double> ratios;
    const double megabytes = double(text.size()) / (1024 * 1024);
    for (int round = 0; round <= rounds; ++round) {
        const double parsed = Milliseconds([&] {
            TiXmlDocument document;
            document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
            if (!document.RootElement())
                std::abort();
        });
        const double read = Reading(text, factories);
        if (round == 0)
            continue; // the first touches memory that the rest finds ready
        bare.push_back(parsed / megabytes);
        reading.push_back(read / megabytes);
        ratios.push_back(read / parsed);
    }
    return { megabytes, benchfigures::spread(bare), benchfigures::spread(reading),
             benchfigures::spread(ratios) };
}

// The median ratio of one reading of the large text to twenty of the small, alternated.
benchfigures::Spread Linearity(const std::string &small, const std::string &large, int rounds)
{
    kiv::ElementFactoryManager factories;
    std::vector<double> ratios;
    for (int round = 0; round <= rounds; ++round) {
        double twenty = 0;
        for (int i = 0; i < 20; ++i)
            twenty += Reading(small, factories);
        const double once = Reading(large, factories);
        if (round > 0)
            ratios.push_back(once * double(small.size()) * 20 / (twenty * double(large.size())));
    }
    return benchfigures::spread(ratios);
}

} // namespace

int main(int argc, char **argv)
{
    const int largestRounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::printf("%s at the start\n", benchfigures::machineLoad().c_str());
    const std::size_t sizes[] = { 100 * 1024, 1024 * 1024, 5 * 1024 * 1024, 20 * 1024 * 1024 };
    struct Shape
    {
        const char *name;
        std::string (*make)(std::size_t);
    };
    bool reached = true;
    for (const Shape &shape : { Shape { "few large pages", &FewLargePages },
                                Shape { "many small pages", &ManySmallPages } }) {
        std::vector<Figures> figures;
        for (std::size_t bytes : sizes) {
            const std::string text = shape.make(bytes);
            // Each size takes about as long as the largest.
            const int rounds = largestRounds * int(sizes[3] / bytes > 20 ? 20 : sizes[3] / bytes);
            figures.push_back(Measure(text, rounds));
            const Figures &f = figures.back();
            const bool within = f.ratio.median <= 1.5;
            reached = reached && within;
            std::printf("%s, %.2f MB: bare parse %s; reading %s; reading / parse %s: %s\n",
                        shape.name, f.megabytes, benchfigures::describe(f.bare, "ms/MB", 2).c_str(),
                        benchfigures::describe(f.reading, "ms/MB", 2).c_str(),
                        benchfigures::describe(f.ratio, "", 2).c_str(),
                        within ? "within 1.5" : "OVER 1.5");
            std::fflush(stdout);
        }
        const benchfigures::Spread growth
            = Linearity(shape.make(sizes[1]), shape.make(sizes[3]), largestRounds);
        const bool linear = std::fabs(growth.median - 1) <= 0.15;
        reached = reached && linear;
        std::printf("%s: one reading of 20 MB / twenty of 1 MB, per MB, alternated: %s; goal "
                    "within 15 %%: %s\n",
                    shape.name, benchfigures::describe(growth, "", 2).c_str(),
                    linear ? "within" : "OVER");
    }
    std::printf("%s at the end\n", benchfigures::machineLoad().c_str());
    return reached ? 0 : 1;
}
