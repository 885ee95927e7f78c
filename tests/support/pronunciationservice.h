#pragma once

#include <QByteArray>
#include <QUrl>

namespace localschool {

class SchoolServer;

// The reading-out service on the courseware API base: POST "tts" with a JSON array of
// {"key", "text", "lang"} answers {"status":0,"data":[{"key","url"}]}, one entry per item,
// each URL the audio base followed by the key and ".wav". An item without its three texts is
// refused with BadItem.
class PronunciationService
{
public:
    enum Code { BadItem = 40010 };

    PronunciationService(SchoolServer *server, const QByteArray &prefix);

    // Where the read-out audio of each key lies; ends in "/".
    void setAudioBase(const QUrl &base) { m_audioBase = base; }

private:
    QUrl m_audioBase;
};

} // namespace localschool
