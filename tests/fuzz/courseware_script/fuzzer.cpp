// Any text evaluated as a courseware script, formatted or as it stands: the player never
// crashes or hangs, its memory stays its own, and every value that comes back is plain. The
// scripts run in the script host under short bounds.

#include "deploymentsettings.h"
#include "runtime/courseware.h"
#include "runtime/page.h"
#include "runtime/runtimerecords.h"
#include "runtime/scriptinterpreter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Evaluates each input in a single interpreter over a small courseware with two variables, and
// aborts if a value that is not plain comes back. LLVMFuzzerInitialize() builds this state once,
// before the first input. It is not reset between inputs, so a failure may depend on earlier ones.
struct Player
{
    kivqplayer::RuntimeRecords records;
    // Holds the address of records, so it must stay declared after it.
    kivqplayer::Courseware courseware { &records };
    std::unique_ptr<kivqplayer::ScriptInterpreter> interpreter;
};

Player *s_player = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    const QString settings = QDir::temp().filePath(QStringLiteral("kiv_script_fuzzer.ini"));
    QFile file(settings);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write("[scripts]\nevaluationMs=200\nmemoryMB=64\nvalueChars=100000\nvalueDepth=32\n");
    file.close();
    // The limits are loaded before the interpreter is made, so that it starts under them.
    kivqbase::DeploymentSettings::reload(settings);
    s_player = new Player;
    s_player->courseware.loadFromXml(QStringLiteral(
        "<kiv><courseware versionName=\"1.6\"><variables>"
        "<variable id=\"1\" name=\"n\" type=\"1\" value=\"5\"/>"
        "<variable id=\"2\" name=\"s\" type=\"0\" value=\"&quot;a&quot;\"/></variables>"
        "<chapters><chapter><pages><normalPage id=\"1\" number=\"1\" startTime=\"00:00.000\" "
        "endTime=\"00:10.000\"/></pages></chapter></chapters></courseware></kiv>"));
    s_player->interpreter = std::make_unique<kivqplayer::ScriptInterpreter>(&s_player->courseware);
    s_player->interpreter->initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The lowest bit of the first byte selects formatting and the rest is the script: the bytes
    // 0x01 and "n" evaluate "n" with formatting.
    const bool format = data[0] & 1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    kivqplayer::ScriptInterpreter &interpreter = *s_player->interpreter;
    const QScriptValue result = interpreter.evaluateExpression(text, format);
    // An error is an acceptable outcome for arbitrary text.
    if (!result.isError() && !kivqplayer::scriptprotocol::isPlain(result))
        std::abort();
    // The ids of the two variables in the XML above, read back because a script may have changed
    // them.
    for (int id : { 1, 2 }) {
        if (!kivqplayer::scriptprotocol::isPlain(interpreter.variableValue(id)))
            std::abort();
    }
    return 0;
}
