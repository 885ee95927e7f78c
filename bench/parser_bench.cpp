// Reading player-dialect courseware against a bare TinyXML parse of the same text, side by
// side, on generated coursewares of about 0.1, 1 and 5 MB. The reader's time should stay
// within twice the bare parse and grow with the size as the parse does.
#include "parser/playerparser.h"

#include "model/courseware.h"
#include "model/elementfactorymanager.h"

#include <tinyxml.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// One page of everyday content: text, pictures, shapes, a group, media and triggers.
std::string PageText(int page)
{
    const std::string id = std::to_string(page * 100);
    std::string text = "<normalPage id='" + std::to_string(page + 1) + "' number='"
        + std::to_string(page + 1)
        + "' startTime='00:00.000' endTime='00:30.000'><style backgroundColor='#ffffffff'/>"
          "<slideLayers><slideLayer id='1' isBaseLayer='true' visible='true'><elements>";
    for (int i = 0; i < 8; ++i) {
        const std::string element = std::to_string(page * 100 + i * 10);
        text += "<text id='" + element + "1' index='" + std::to_string(i)
            + "'><style x='10' y='20' width='300' height='40' rotation='0' alpha='100'/>"
              "<content><![CDATA[<p><span style='font-size:20px'>Line of text</span></p>]]>"
              "</content><effects><eff id='"
            + element
            + "2' type='in' action='fade' duration='400' startTime='00:01.000'/></effects>"
              "</text><image id='"
            + element
            + "3' res='img-1' shadow='0'><style x='1' y='2' width='3' height='4'/>"
              "<triggers><trigger id='"
            + element
            + "4'><clickCondition/><cases><case name='c'><actions>"
              "<setVariableAction targetId='5' value='1'/><playAudioEffectAction res='snd'/>"
              "</actions></case></cases></trigger></triggers></image>"
              "<rect id='"
            + element
            + "5'><style x='5' y='5' width='50' height='50'/><shapeStyle lineType='0' "
              "color='#ff000000' fillColor='#ffff0000' thickness='2' roundRadius='0'/></rect>";
    }
    text += "<group id='" + id + "99'><style/><elements><text id='" + id
        + "98'><style/></text><image id='" + id
        + "97' res='img-2'><style/></image></elements></group>"
          "</elements></slideLayer></slideLayers><timers><timer start='00:05.000' "
          "duration='1000' autoPlaying='1'/></timers><triggers><trigger id='9'>"
          "<pageEnterCondition/><cases><case><actions><showAllLayersAction/></actions></case>"
          "</cases></trigger></triggers></normalPage>";
    return text;
}

std::string Courseware(std::size_t bytes)
{
    std::string text = "<kiv><courseware versionName='1.6'><resources>"
                       "<res id='img-1' extension='png' url='a.png'/>"
                       "<res id='img-2' url='b.jpg'/></resources>"
                       "<chapters><chapter><pages>";
    for (int page = 0; text.size() < bytes; ++page)
        text += PageText(page);
    return text + "</pages></chapter></chapters></courseware></kiv>";
}

const std::string &Text(std::int64_t kilobytes)
{
    static const std::string s_small = Courseware(100 * 1024);
    static const std::string s_medium = Courseware(1024 * 1024);
    static const std::string s_large = Courseware(5 * 1024 * 1024);
    return kilobytes <= 100 ? s_small : kilobytes <= 1024 ? s_medium : s_large;
}

void BareParse(benchmark::State &state)
{
    const std::string &text = Text(state.range(0));
    for (auto _ : state) {
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        benchmark::DoNotOptimize(document.RootElement());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void ParseCourseware(benchmark::State &state)
{
    const std::string &text = Text(state.range(0));
    kiv::ElementFactoryManager factories;
    for (auto _ : state) {
        kiv::Courseware courseware(&factories);
        benchmark::DoNotOptimize(
            kivparser::PlayerParser::ParseCourseware(text.c_str(), courseware, factories));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BareParse)->Arg(100)->Arg(1024)->Arg(5 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseCourseware)->Arg(100)->Arg(1024)->Arg(5 * 1024)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
