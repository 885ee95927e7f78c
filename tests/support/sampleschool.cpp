/*
 * Loads the sample school's description from school.json, checks it and answers lookups in it.
 * read() parses each section into a local result through small Reader objects that share one
 * problem text, then checks how playlists and coursewares refer to each other. Reading goes on
 * after a fault, but the first one is kept and reported. The caller's school is replaced only when
 * no problem was found, so a failed read leaves it unchanged.
 */
#include "sampleschool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace localschool {

namespace {

// Accepts "media/a.mp4" and "a..b", since only a whole ".." segment counts. Refuses an empty path,
// "/a" and also "a/../b", although that one would end up inside. Backslashes are refused because
// they separate folders on Windows.
bool isInside(const QString &relative)
{
    return !relative.isEmpty() && !QDir::isAbsolutePath(relative)
        && !relative.contains(QLatin1Char('\\')) && !relative.contains(QLatin1Char('\0'))
        && !relative.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

// Reads the members of one object, remembering the first that is missing or malformed.
class Reader
{
public:
    // The problem text belongs to the caller and is shared by all readers of one file, so it must
    // outlive them.
    Reader(const QJsonObject &object, const QString &where, QString *problem)
        : m_object(object)
        , m_where(where)
        , m_problem(problem)
    {
    }

    // An optional text that is absent, or of another type, comes back empty without a complaint.
    QString text(const char *key, bool required = true) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (required && (!value.isString() || value.toString().isEmpty()))
            fail(key, "a text");
        return value.toString();
    }

    // A relative path that stays inside the school's folders.
    QString path(const char *key, bool required = true) const
    {
        const QString relative = text(key, required);
        // An optional path may be left out, but once given it must pass the same test as a
        // required one.
        if ((required || !relative.isEmpty()) && !isInside(relative))
            fail(key, "a path inside the school");
        return relative;
    }

    double number(const char *key, double fallback) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        // Only an absent member takes the fallback; a null or a text in its place is a fault.
        if (value.isUndefined())
            return fallback;
        if (!value.isDouble())
            fail(key, "a number");
        return value.toDouble();
    }

    // An absent member, or one that is not a boolean, counts as false.
    bool flag(const char *key) const { return m_object.value(QLatin1String(key)).toBool(); }

    // A missing array gives an empty list, and entries that are not texts become empty ones.
    // Callers that need more must check the list themselves, as the loop over a courseware's files
    // does.
    QStringList texts(const char *key) const
    {
        QStringList list;
        for (const QJsonValue &value : m_object.value(QLatin1String(key)).toArray())
            list << value.toString();
        return list;
    }

    QJsonArray array(const char *key) const { return m_object.value(QLatin1String(key)).toArray(); }

    void fail(const char *key, const char *wanted) const
    {
        // The first fault wins, so later ones that follow from it do not hide it. A medium without
        // a file reads: media: "file" must be a text.
        if (m_problem->isEmpty())
            *m_problem = QStringLiteral("%1: \"%2\" must be %3").arg(m_where, key, wanted);
    }

private:
    QJsonObject m_object;
    QString m_where;
    QString *m_problem;
};

} // namespace

bool SampleSchool::read(const QString &root, const QString &made, SampleSchool *school,
                        QString *error)
{
    QFile file(QDir(root).filePath(QStringLiteral("school.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read").arg(file.fileName());
        return false;
    }
    QJsonParseError parse;
    const QJsonObject top = QJsonDocument::fromJson(file.readAll(), &parse).object();
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1: %2").arg(file.fileName(), parse.errorString());
        return false;
    }
    QString problem;
    // The same first-fault rule, for checks between sections that belong to no single member.
    const auto complain = [&problem](const QString &text) {
        if (problem.isEmpty())
            problem = text;
    };
    SampleSchool result;
    result.root = QDir(root).absolutePath();
    result.made = QDir(made).absolutePath();

    const Reader keys(top.value("keys").toObject(), "keys", &problem);
    result.keys = { keys.text("tenantId"),           keys.text("userSign"),
                    keys.text("accessToken"),        keys.text("userId"),
                    keys.text("userName"),           keys.text("dictionaryAppKey"),
                    keys.text("dictionaryAppSecret") };

    for (const QJsonValue &value : top.value("media").toArray()) {
        const Reader medium(value.toObject(), "media", &problem);
        // The values are matched to the struct's fields by position, so this order must follow the
        // declaration; two swapped texts would still compile.
        result.media.append({ medium.path("file"), medium.text("colour", false),
                              medium.number("seconds", 0), int(medium.number("tone", 0)),
                              int(medium.number("width", 0)), int(medium.number("height", 0)),
                              medium.text("frame", false), medium.text("shape", false),
                              int(medium.number("thickness", 0)) });
    }
    for (const QJsonValue &value : top.value("playlists").toArray()) {
        const Reader playlist(value.toObject(), "playlists", &problem);
        // The last, empty text is the courseware id, filled in once the coursewares are known.
        result.playlists.append({ playlist.text("resourceId"), playlist.path("folder"),
                                  playlist.path("source"), playlist.number("segmentSeconds", 2),
                                  playlist.text("key", false).toLatin1(), QString() });
    }
    for (const QJsonValue &value : top.value("generated").toArray()) {
        const Reader generated(value.toObject(), "generated", &problem);
        Generated entry { generated.path("file"),
                          generated.path("template"),
                          generated.path("page"),
                          int(generated.number("pages", 0)),
                          int(generated.number("pageSeconds", 5)),
                          {},
                          generated.texts("pictures") };
        int total = 0;
        for (const QJsonValue &size : generated.array("storyPages")) {
            entry.storyPages << size.toInt();
            total += size.toInt();
        }
        // Story sizes 2 and 3 need "pages" to be 5. makeCourseware() relies on this test: it walks
        // the story sizes alone and divides by the number of pictures.
        if (total != entry.pages || entry.pages < 1 || entry.pictures.isEmpty())
            generated.fail("storyPages", "story sizes that add up to the pages");
        result.generated.append(entry);
    }
    for (const QJsonValue &value : top.value("coursewares").toArray()) {
        const Reader courseware(value.toObject(), "coursewares", &problem);
        Courseware entry { courseware.text("id"),
                           courseware.text("name"),
                           courseware.text("description", false),
                           courseware.path("xml"),
                           int(courseware.number("parts", 1)),
                           courseware.flag("encrypted"),
                           courseware.flag("secondLayer"),
                           QDateTime::fromString(courseware.text("lastModified"), Qt::ISODate),
                           courseware.texts("playlists"),
                           courseware.texts("files") };
        // A text that is present but no ISO time gives an invalid date and is caught here. If it
        // was missing, text() has already complained and that message stays.
        if (!entry.lastModified.isValid())
            courseware.fail("lastModified", "an ISO time");
        for (const QString &relative : entry.files) {
            if (!isInside(relative))
                courseware.fail("files", "paths inside the school");
        }
        result.coursewares.append(entry);
    }
    // Each medium is keyed for the one courseware that plays it.
    for (Playlist &playlist : result.playlists) {
        // The loop does not stop at the first match, because it must also notice a second
        // courseware that names the same playlist.
        for (const Courseware &courseware : result.coursewares) {
            if (!courseware.playlists.contains(playlist.resourceId))
                continue;
            if (!playlist.coursewareId.isEmpty())
                complain(playlist.resourceId + " is played by more than one courseware");
            playlist.coursewareId = courseware.id;
        }
        if (playlist.coursewareId.isEmpty())
            complain(playlist.resourceId + " is played by no courseware");
    }
    // The loop above starts from the playlists, so it cannot see an id that matches none of them;
    // this one checks the other direction.
    for (const Courseware &courseware : result.coursewares) {
        for (const QString &id : courseware.playlists) {
            if (!result.playlist(id))
                complain(courseware.id + " names the unknown playlist " + id);
        }
    }

    const Reader rest(top, "school.json", &problem);
    result.mediaLink = rest.path("mediaLink");
    const QJsonObject widgets = top.value("widgets").toObject();
    for (auto it = widgets.begin(); it != widgets.end(); ++it)
        result.widgets.insert(it.key(), it.value().toString());
    const QJsonObject dictionary = top.value("dictionary").toObject();
    // Each pair is an array of two texts; a missing one is taken as empty, not as a fault.
    for (const QJsonValue &pair : dictionary.value("pairs").toArray())
        result.dictionaryPairs.append(
            { pair.toArray().at(0).toString(), pair.toArray().at(1).toString() });
    result.dictionaryEntries = dictionary.value("entries").toObject();

    if (!problem.isEmpty()) {
        *error = problem;
        return false;
    }
    *school = result;
    return true;
}

// A made file wins over a committed one of the same name. If neither exists, the path in the root
// is returned, and opening it is what fails.
QString SampleSchool::filePath(const QString &relative) const
{
    const QString madeCopy = QDir(made).filePath(relative);
    return QFileInfo::exists(madeCopy) ? madeCopy : QDir(root).filePath(relative);
}

// The pointer leads into this school's own list, so it is good only until that list changes or the
// school goes away. An unknown id gives null, which read() uses to find wrong references.
const SampleSchool::Playlist *SampleSchool::playlist(const QString &resourceId) const
{
    for (const Playlist &entry : playlists) {
        if (entry.resourceId == resourceId)
            return &entry;
    }
    return nullptr;
}

// Null for an unknown id; the pointer has the same lifetime as that of playlist().
const SampleSchool::Courseware *SampleSchool::courseware(const QString &id) const
{
    for (const Courseware &entry : coursewares) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

} // namespace localschool
