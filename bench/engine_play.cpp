// The thinnest player over the engine, for the benchmarks that time a fresh process: plays
// every file given at once, quits when each has ended (exit 1 when one fails) and prints how
// many pictures reached it.
// engine_play [--size WIDTHxHEIGHT] FILE...
#include "mediasource.h"
#include "mediastreamlistener.h"
#include "playbackengine.h"
#include "streamevent.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// One instance is shared by all the players; the run is over when playing reaches 0.
struct Tally
{
    int playing = 0;
    int failed = 0;
    int pictures = 0;
};

class Player final : public MediaStreamListener
{
public:
    explicit Player(Tally *tally)
        : m_tally(tally)
    {
    }

    void streamEvent(const StreamEvent &event) override
    {
        // Only a stream's first End or Error counts. A second one would lower playing again and
        // could end the run while another file still plays.
        if (m_done || (event.kind != StreamEvent::End && event.kind != StreamEvent::Error))
            return;
        m_done = true;
        if (event.kind == StreamEvent::Error) {
            std::fprintf(stderr, "%s\n", qPrintable(event.message));
            // Counted before the check below, so a failure in the last stream still reaches the
            // exit status.
            ++m_tally->failed;
        }
        if (--m_tally->playing == 0)
            QCoreApplication::exit(m_tally->failed > 0 ? 1 : 0);
    }
    void streamPicture(const QByteArray &, int, int, int64_t) override { ++m_tally->pictures; }

private:
    Tally *m_tally;
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    int width = 0;
    int height = 0;
    // Two arguments are required because the size is read from the second.
    if (files.size() >= 2 && files.front() == QLatin1String("--size")) {
        const QStringList size = files.at(1).split('x');
        // A missing or unreadable part becomes 0, the same value as without the option: 1280 alone
        // gives 1280 by 0.
        width = size.value(0).toInt();
        height = size.value(1).toInt();
        files = files.mid(2);
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: engine_play [--size WIDTHxHEIGHT] FILE...\n");
        return 2;
    }
    PlaybackEngine engine;
    QString error;
    if (!engine.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Tally tally;
    // Set to the full count before any stream opens, so a short file cannot bring it to 0 while
    // others are still being added.
    tally.playing = int(files.size());
    std::vector<std::unique_ptr<Player>> players;
    for (const QString &file : files) {
        // The engine is handed a raw pointer, so each player is held by unique_ptr to keep its
        // address as the vector grows.
        players.push_back(std::make_unique<Player>(&tally));
        const int id = engine.createStream(players.back().get());
        MediaSource source;
        source.url = file;
        if (!engine.open(id, source, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        engine.setVideoSize(id, width, height);
        engine.play(id);
    }
    // Returns the status that the last player to finish passed to exit.
    const int status = app.exec();
    // The CPU benchmark redirects this output to a file and quotes it in its round report.
    std::printf("pictures %d\n", tally.pictures);
    return status;
}
