#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

namespace localschool {

class SchoolServer;

// The speech-evaluation service on one path of a school server. It takes a multipart POST
// with the part "text" (the reference text, UTF-8) and the part "audio" (a non-empty
// recording) and answers {"status":0,"data":{"score", "pronunciation", "fluency",
// "integrity", "content": [{"word", "score"}]}}, one content entry per word of the text.
// A missing or empty part is refused with its code and a "message".
class EvaluationService
{
public:
    enum Code { NotMultipart = 40000, NoText = 40001, NoAudio = 40002 };

    struct Scores
    {
        double score = 90;
        double pronunciation = 90;
        double fluency = 90;
        double integrity = 90;
        QList<double> wordScores; // word by word; words past the list get `score`
    };

    EvaluationService(SchoolServer *server, const QByteArray &path);

    QUrl url() const;
    void setScores(const Scores &scores) { m_scores = scores; }

private:
    SchoolServer *m_server;
    QByteArray m_path;
    Scores m_scores;
};

} // namespace localschool
