#pragma once

#include "../base/testsettings.h"
#include "../stage/viewedstage.h"

#include "evaluationservice.h"
#include "exercises/exerciseitems.h"
#include "exercises/oralelementitem.h"
#include "exercises/recorder.h"
#include "exercises/wavfilewriter.h"
#include "loading/requesttransport.h"
#include "pronunciationservice.h"
#include "schoolserver.h"

#include <QTimer>
#include <QtMath>

#include <memory>

// Stereo 16-bit PCM at 44100 Hz: a tone of the given length.
inline QByteArray tonePcm(double seconds)
{
    const int frames = int(44100 * seconds);
    QByteArray pcm(frames * 4, Qt::Uninitialized);
    auto *samples = reinterpret_cast<qint16 *>(pcm.data());
    for (int i = 0; i < frames; ++i) {
        const auto value = qint16(8000 * qSin(2 * M_PI * 440 * i / 44100.0));
        samples[2 * i] = value;
        samples[2 * i + 1] = value;
    }
    return pcm;
}

// Writes a WAV through the recorders' own writer.
inline bool writeWav(const QString &path, const QByteArray &pcm)
{
    kivqplayer::WavFileWriter writer(path, 2, 44100);
    if (!writer.open())
        return false;
    const bool written = writer.write(pcm) == pcm.size();
    writer.close();
    return written;
}

// A recorder that "hears" the PCM it was given, or fails as the test asks.
class SampleRecorder : public kivqplayer::Recorder
{
public:
    enum Failure { None, NoDevice, FailsWhileRecording };

    SampleRecorder(const QByteArray &pcm, Failure failure, QObject *parent)
        : Recorder(parent)
        , m_pcm(pcm)
        , m_failure(failure)
    {
    }

    bool open() override { return m_failure != NoDevice; }
    bool start(const QString &wavPath) override
    {
        m_writer = std::make_unique<kivqplayer::WavFileWriter>(wavPath, 2, 44100);
        if (!m_writer->open())
            return false;
        m_writer->write(m_pcm);
        if (m_failure == FailsWhileRecording)
            QTimer::singleShot(50, this, [this] { emit error(); });
        return true;
    }
    void stop() override
    {
        if (m_writer)
            m_writer->close();
    }

private:
    QByteArray m_pcm;
    Failure m_failure;
    std::unique_ptr<kivqplayer::WavFileWriter> m_writer;
};

// The speaking button 5 at (200, 200), 120 x 120, with its attributes, reference text and the
// rest of its content (its triggers, say).
inline QString oralButton(const QString &attributes,
                          const QString &reference = QStringLiteral("Blue and green"),
                          const QString &content = QString())
{
    return QStringLiteral("<oralControl id=\"5\" index=\"0\" %1><style x=\"200\" y=\"200\" "
                          "width=\"120\" height=\"120\" rotation=\"0\" alpha=\"100\"/>"
                          "<reference><![CDATA[%2]]></reference>%3</oralControl>")
        .arg(attributes, reference, content);
}

// The evaluation and reading-out services of the local school and the player's transport
// pointed at them.
struct OralServices
{
    explicit OralServices(localschool::SchoolServer *server)
        : evaluation(server, "/v1/form/score")
        , pronunciation(server, "/api/")
    {
        line.evaluateUrl = evaluation.url().toString();
        line.coursewareApiUrl = server->url("/api/").toString();
        transport.setServiceUrls(line);
    }

    localschool::EvaluationService evaluation;
    localschool::PronunciationService pronunciation;
    kivqplayer::ServiceLine line;
    kivqplayer::RequestTransport transport;
};

// A page with one speaking button over the services.
struct OralStage : OralServices
{
    OralStage(localschool::SchoolServer *server, const QString &attributes,
              const QString &reference = QStringLiteral("Blue and green"))
        : OralServices(server)
    {
        stage = std::make_unique<ViewedStage>(layerWith(oralButton(attributes, reference)), 1280,
                                              720, &transport);
        stage->lesson.courseware.setResourceTempDir(stage->folder.path());
        top.resize(1280, 720);
        top.show();
        stage->host.top = &top;
    }

    kivqplayer::OralElementItem *item() const
    {
        return dynamic_cast<kivqplayer::OralElementItem *>(stage->item(5));
    }
    void clickButton() { stage->click(QPoint(260, 260)); }

    QWidget top;
    std::unique_ptr<ViewedStage> stage;
};
