// Baseline: kivparser::PlayerParser::ParseCourseware of the same text into one reused model.
// Courseware::loadFromXml of generated coursewares of about 0.1, 1 and 5 MB, alternated with
// the baseline (A B A B ...), reports the median and the spread (minimum to maximum) of each,
// their ratio (at most 2.0 wanted) and the time per MB (flat when the load grows linearly).
#include "benchfigures.h"

#include "runtime/courseware.h"
#include "runtime/pagemanager.h"
#include "runtime/runtimerecords.h"

#include "model/courseware.h"
#include "parser/playerparser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <vector>

namespace {

// One page of the kinds the runtime wraps: texts, pictures, inputs, checks and a web widget.
QString pageText(int page)
{
    // page counts from 0 and ids from 1, so page 0 becomes normalPage 1, the id its story
    // reference uses.
    QString text = QStringLiteral("<normalPage id=\"%1\" number=\"%1\" startTime=\"00:00.000\" "
                                  "endTime=\"00:30.000\"><slideLayers><slideLayer id=\"1\" "
                                  "isBaseLayer=\"true\" visible=\"true\"><elements>")
                       .arg(page + 1);
    for (int i = 0; i < 6; ++i) {
        // Each pass owns a block of ten ids: pass 3 of page 2 starts at 230 and uses 231 to 236.
        // The widget takes 299, so up to ten passes fit without a clash.
        const int id = page * 100 + i * 10;
        // The radio buttons of a page share one group, since %6 is the page and not the pass.
        text += QStringLiteral(
                    "<text id=\"%1\"><style x=\"10\" y=\"20\" width=\"300\" height=\"40\"/>"
                    "<content><![CDATA[<p><span style=\"font-size:20px\">Line of text</span>"
                    "</p>]]></content><effects><eff id=\"%2\" type=\"in\" action=\"fade\" "
                    "duration=\"400\" startTime=\"00:01.000\"/></effects></text>"
                    "<image id=\"%3\" res=\"img-1\"><style x=\"1\" y=\"2\" width=\"3\" "
                    "height=\"4\"/><triggers><trigger id=\"%4\"><clickCondition/><cases><case "
                    "name=\"c\"><actions><setVariableAction targetId=\"5\" value=\"1\"/>"
                    "</actions></case></cases></trigger></triggers></image>"
                    "<radioButton id=\"%5\" radioGroupId=\"%6\"><style/></radioButton>"
                    "<inputText id=\"%7\" text=\"a\"><style/></inputText>")
                    .arg(id + 1)
                    .arg(id + 2)
                    .arg(id + 3)
                    .arg(id + 4)
                    .arg(id + 5)
                    .arg(page)
                    .arg(id + 6);
    }
    text += QStringLiteral("<widget id=\"%1\" key=\"quiz\" canSkip=\"false\"><style/></widget>"
                           "</elements></slideLayer></slideLayers><timers><timer "
                           "start=\"00:05.000\" duration=\"1000\"/></timers></normalPage>")
                .arg(page * 100 + 99);
    return text;
}

// Builds a courseware of at least the given size. The text is plain ASCII, so the character count
// of the string equals its UTF-8 byte count.
QString coursewareText(int bytes)
{
    QString pages;
    QString references;
    // Only the pages count towards the size. The last page may overshoot it, and the references
    // and the frame come on top, which is why main works out megabytes from the finished text.
    for (int page = 0; pages.size() < bytes; ++page) {
        pages += pageText(page);
        references += QStringLiteral("<page ref=\"%1\" startTime=\"00:00.000\" "
                                     "endTime=\"00:30.000\"/>")
                          .arg(page + 1);
    }
    // Both texts go in with one arg call, so the long page text is not searched again for the
    // second placeholder.
    return QStringLiteral("<kiv><courseware versionName=\"1.6\"><resources><res id=\"img-1\" "
                          "extension=\"png\" url=\"a.png\"/></resources><chapters><chapter>"
                          "<pages>%1</pages></chapter></chapters><stories><story id=\"1\">%2"
                          "</story></stories></courseware></kiv>")
        .arg(pages, references);
}

} // namespace

// For each size, times parse and load in turn, then prints one row. Both models live through all
// sizes, so from the second round on each side also pays for replacing the content it held before.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware runtime(&records);
    // Uses the runtime's own element factories, so that the baseline creates its elements the same
    // way and the difference lies in what the load adds.
    kiv::Courseware bare(&kivqplayer::PageManager::elementFactoryManager());
    std::printf("%-8s %-34s %-34s %-6s %s\n", "size", "ParseCourseware ms (median, min-max)",
                "loadFromXml ms (median, min-max)", "ratio", "load ms per MB");
    for (const int kilobytes : { 100, 1024, 5 * 1024 }) {
        const QString xml = coursewareText(kilobytes * 1024);
        const QByteArray utf8 = xml.toUtf8();
        // Short runs vary more in proportion, so smaller texts get more rounds. The counts are
        // odd, so that the middle sample can serve as the median.
        const int rounds = kilobytes <= 100 ? 41 : kilobytes <= 1024 ? 15 : 7;
        std::vector<double> parse;
        std::vector<double> load;
        QElapsedTimer clock;
        for (int round = 0; round < rounds; ++round) {
            // Restarts the clock; the second start below keeps the parse out of the load's time.
            // The first round is counted too.
            clock.start();
            // The runtime converts its text too, so the baseline does.
            kivparser::PlayerParser::ParseCourseware(
                xml.toUtf8().constData(), bare, kivqplayer::PageManager::elementFactoryManager());
            parse.push_back(clock.nsecsElapsed() / 1e6);
            clock.start();
            runtime.loadFromXml(xml);
            load.push_back(clock.nsecsElapsed() / 1e6);
        }
        const benchfigures::Spread a = benchfigures::spread(parse);
        const benchfigures::Spread b = benchfigures::spread(load);
        // Taken from the UTF-8 length, so the last column is per real megabyte: a 30 ms load of 5
        // MB shows 6.00, and linear growth keeps that figure level from row to row.
        const double megabytes = utf8.size() / (1024.0 * 1024.0);
        std::printf("%5.2f MB %8.2f (%8.2f-%8.2f)%9s %8.2f (%8.2f-%8.2f)%9s %5.2f  %8.2f\n",
                    megabytes, a.median, a.min, a.max, "", b.median, b.min, b.max, "",
                    b.median / a.median, b.median / megabytes);
        // A load that failed early would look fast, so the model left by the last round must hold
        // the one story of the text.
        if (runtime.storyCount() != 1)
            return 1;
    }
    // The exit code reflects the story check alone; the ratio is printed for the reader and
    // decides nothing here.
    return 0;
}
