/*
 * Brings the player's process-wide parts up and down around a single shared state, which holds the
 * ready flag and the ids of the added fonts. Initialize() registers the signal types, starts the
 * media engine, and only after that succeeds adds fonts and exercise items. UnInitialize() stops
 * the engine and removes the fonts.
 */
#include "initialize.h"

#include "logstream.h"
#include "mediaengine.h"
#include "videoframe.h"

#include "exercises/exerciseitems.h"
#include "stage/event.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QList>

namespace kivqplayer {

namespace {

struct Library
{
    bool initialised = false;
    // The application font ids Initialize added.
    QList<int> fonts;
};

Library &library()
{
    static Library s_library;
    return s_library;
}

void installFonts(Library &state)
{
    const QDir folder(QStringLiteral(":/kivqplayer/fonts/fonts"));
    if (!folder.exists())
        return;
    const QFileInfoList files = folder.entryInfoList(QDir::Files);
    for (const QFileInfo &file : files) {
        // The suffix test ignores case, so "A.TTF" is installed as well.
        if (file.suffix().compare(QLatin1String("ttf"), Qt::CaseInsensitive) != 0)
            continue;
        const QString path = file.absoluteFilePath();
        const int id = QFontDatabase::addApplicationFont(path);
        kivqbase::logStream(0).noquote()
            << QStringLiteral("kivplayer: install font(%1) %2").arg(path).arg(id);
        // Qt returns -1 for a font it cannot load; such an id must not reach
        // removeApplicationFont() later.
        if (id != -1)
            state.fonts.append(id);
    }
}

} // namespace

bool Initialize(const QString &path)
{
    Library &state = library();
    if (state.initialised)
        return true;
    kiv::VideoFrame::registerMetaType();
    Event::registerMetaType();
    state.initialised = kiv::MediaEngine::init(path);
    if (!state.initialised)
        return false;
    installFonts(state);
    registerExerciseItems();
    return true;
}

void UnInitialize()
{
    Library &state = library();
    if (!state.initialised)
        return;
    state.initialised = false;
    kiv::MediaEngine::uninit();
    for (int id : qAsConst(state.fonts))
        QFontDatabase::removeApplicationFont(id);
    // Emptied so that a later Initialize() starts a new list instead of adding to removed ids.
    state.fonts.clear();
}

} // namespace kivqplayer
