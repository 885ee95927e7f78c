// Draws the pictures of the class-lesson library's resource trees into <folder>: those under
// "corvane/style/images" that the library's widgets and style sheet name, and under
// "style/images" the player's watermark logo and the note list's loading animation; the
// loading animations are GIFs made through the ffmpeg command. Lists them in
// <folder>/lessonpictures.qrc. Runs offscreen at build time.
#include "glyphs.h"
#include "picturefiles.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QTextStream>

#include <tuple>
#include <vector>

namespace {

using picturefiles::Draw;

// The path serves twice: joined to the output folder to write the file, and listed as it stands in
// the .qrc, whose entries are relative to that same folder.
struct Picture
{
    QString path; // below the tree
    QSize size;
    Draw draw;
};

// Must stay above kLoadingMovie, which is built from it: globals of one source file are
// initialised in the order of their definition.
const QString kImages = QStringLiteral("corvane/style/images/");
const QString kLoadingMovie = kImages + QStringLiteral("widget/loadMovie.gif");
const QString kNoteLoadingMovie = QStringLiteral("style/images/note/noteLoading.gif");

// A note page with three lines.
void note(QPainter &painter, const QRectF &box, const QColor &colour)
{
    // The page keeps the middle 60% of the width and 80% of the height: a box of 21 by 19 gives a
    // page of about 12.6 by 15.2.
    const QRectF page = box.adjusted(box.width() * 0.2, box.height() * 0.1, -box.width() * 0.2,
                                     -box.height() * 0.1);
    painter.setPen(QPen(colour, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(page, 2, 2);
    for (int i = 1; i <= 3; ++i) {
        // Dividing by 4 puts the three lines at a quarter, half and three quarters of the page, so
        // none falls on its border.
        const qreal y = page.top() + page.height() * i / 4.0;
        painter.drawLine(QPointF(page.left() + 3, y), QPointF(page.right() - 3, y));
    }
}

// Binds a colour to a glyph function so that its three arguments fit the two of Draw. Both are
// captured by value because the result is called after this function has returned.
Draw inColour(void (*glyph)(QPainter &, const QRectF &, const QColor &), const QColor &colour)
{
    return [glyph, colour](QPainter &painter, const QRectF &box) { glyph(painter, box, colour); };
}

Draw text(const QString &text, const QColor &colour)
{
    // The text and colour are copied into the lambda, which paints only later, when main() walks
    // the finished list.
    return [text, colour](QPainter &painter, const QRectF &box) {
        glyphs::label(painter, box, text, colour, 0.85, true);
    };
}

// A disc of the state's colour with its mark inside.
Draw studyState(const QColor &fill, const Draw &mark)
{
    // The mark is painted after the disc so that it lies on top. Its box is inset by 4 on each
    // side, so a 16 by 16 state leaves 8 by 8 for the mark and the 28 by 28 picture leaves 20 by
    // 20. An empty mark gives a plain disc.
    return [fill, mark](QPainter &painter, const QRectF &box) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        if (mark)
            mark(painter, box.adjusted(4, 4, -4, -4));
    };
}

// Builds the whole list of still pictures; the two loading movies are kept apart in main(). The
// order here decides only the order of writing and of the .qrc entries.
std::vector<Picture> pictures()
{
    using namespace glyphs;
    const QSize icon(21, 19);
    const QSize state(16, 16);
    const QSize status(24, 24);
    const auto crossMark = [](QPainter &p, const QRectF &b) { cross(p, b, kPaper, 2); };
    const auto tickMark = [](QPainter &p, const QRectF &b) { tick(p, b, kPaper, 2); };
    std::vector<Picture> list {
        { kImages + "main/note.png", icon, inColour(note, kMuted) },
        { kImages + "main/note_selected.png", icon, inColour(note, kAccent) },
        { kImages + "main/question.png", icon, text("?", kMuted) },
        { kImages + "main/question_selected.png", icon, text("?", kAccent) },
        { kImages + "main/expand.png", icon,
          [](QPainter &p, const QRectF &b) { skip(p, b, kMuted, true); } },
        { kImages + "download/added.png", QSize(28, 28), studyState(kGood, tickMark) },
        { kImages + "lesson_list/study_unlearn.png", state, studyState(kMuted, nullptr) },
        { kImages + "lesson_list/study_learning.png", state,
          studyState(kAccent, [](QPainter &p, const QRectF &b) { play(p, b, kPaper); }) },
        { kImages + "lesson_list/study_complete.png", state, studyState(kGood, tickMark) },
        { kImages + "lesson_list/study_completeSelected.png", state,
          studyState(kPaper, [](QPainter &p, const QRectF &b) { tick(p, b, kGood, 2); }) },
        { kImages + "lesson_list/study_lock.png", state, studyState(kMuted, crossMark) },
        { kImages + "close.png", QSize(16, 16),
          [](QPainter &p, const QRectF &b) { cross(p, b, kMuted, 2); } },
        { QStringLiteral("style/images/logo.png"), QSize(96, 32), text("kiv", kPaper) },
    };
    // The download states' buttons show what a click does; hovered in the accent colour.
    const std::vector<std::pair<QString, void (*)(QPainter &, const QRectF &, const QColor &)>>
        buttons { { "waiting", pause }, { "paused", pause }, { "downloading", download } };
    // Each entry makes two files, such as waiting.png in the muted colour and waiting_hover.png in
    // the accent colour, so three entries add six pictures.
    for (const auto &button : buttons) {
        list.push_back({ kImages + "download/" + button.first + ".png", status,
                         inColour(button.second, kMuted) });
        list.push_back({ kImages + "download/" + button.first + "_hover.png", status,
                         inColour(button.second, kAccent) });
    }
    // Kept out of the loop above because its resting colour is kBad, where the loop gives kMuted
    // to each button.
    list.push_back({ kImages + "download/failure.png", status,
                     [](QPainter &p, const QRectF &b) { refresh(p, b, kBad); } });
    list.push_back({ kImages + "download/failure_hover.png", status,
                     [](QPainter &p, const QRectF &b) { refresh(p, b, kAccent); } });
    return list;
}

} // namespace

// Clears the old trees, writes the PNGs, then the GIFs, and the list last, so that a failed
// picture ends the run before a new list is written. Returns 0 when all is written, 1 when a file
// or folder failed and 2 for a wrong command line.
int main(int argc, char *argv[])
{
    // Must exist before the first picture is drawn, since Qt needs it for the fonts of the text
    // pictures.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    // The program's own name is the first argument, so a size of 2 means exactly one folder was
    // given.
    if (app.arguments().size() != 2) {
        err << "usage: draw-lesson-pictures <resource tree folder>\n";
        return 2;
    }
    const QDir tree(app.arguments().at(1));
    // Pictures dropped from the list must not linger in the tree.
    for (const char *top : { "corvane", "style" }) {
        // On a first run the folders do not exist yet, which is no failure. Only these two are
        // removed; anything else in the output folder stays.
        QDir folder(tree.filePath(QLatin1String(top)));
        if (folder.exists() && !folder.removeRecursively()) {
            err << "draw-lesson-pictures: cannot clear " << folder.path() << '\n';
            return 1;
        }
    }
    // The movies are named here before they are made; this works because the list is written only
    // after each picture and movie has succeeded.
    QStringList written { kLoadingMovie, kNoteLoadingMovie };
    for (const Picture &picture : pictures()) {
        const QString file = tree.filePath(picture.path);
        written << picture.path;
        // The folders were removed above, so the parent of each file has to be made again; mkpath
        // does nothing when it is already there.
        QDir().mkpath(QFileInfo(file).path());
        if (!picturefiles::writePng(file, picture.size, picture.draw)) {
            err << "draw-lesson-pictures: cannot write " << file << '\n';
            return 1;
        }
    }
    QString error;
    // The lesson view's on its grey cover, the note list's on the white panel.
    const std::vector<std::tuple<QString, QSize, QColor>> movies {
        { kLoadingMovie, QSize(100, 100), glyphs::kPaper },
        { kNoteLoadingMovie, QSize(32, 32), glyphs::kMuted },
    };
    for (const auto &[path, size, colour] : movies) {
        const QString movie = tree.filePath(path);
        QDir().mkpath(QFileInfo(movie).path());
        // A fifth of the width is left free on each side: 20 of 100 leaves a spinner 60 wide, and
        // 6.4 of 32 leaves 19.2.
        const qreal inset = size.width() * 0.2;
        // The colour is captured as "colour = colour" because C++17 does not let a lambda capture
        // a structured binding by its bare name.
        if (!picturefiles::writeGif(
                movie, size, 8, 100,
                [colour = colour, inset](QPainter &p, const QRectF &b, int frame) {
                    glyphs::spinner(p, b.adjusted(inset, inset, -inset, -inset), colour, frame, 8);
                },
                &error)) {
            err << "draw-lesson-pictures: " << error << '\n';
            return 1;
        }
    }
    // QSaveFile writes to a temporary file and replaces the old list only on commit(), so a run
    // that fails part way leaves the earlier list whole.
    QSaveFile list(tree.filePath(QStringLiteral("lessonpictures.qrc")));
    if (!list.open(QIODevice::WriteOnly)) {
        err << "draw-lesson-pictures: cannot write " << list.fileName() << '\n';
        return 1;
    }
    QTextStream out(&list);
    out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const QString &path : written)
        out << "    <file>" << path << "</file>\n";
    out << "</qresource>\n</RCC>\n";
    // The text stream holds its output in a buffer; without this flush the end of the list could
    // be missing from the file that commit() puts in place.
    out.flush();
    return list.commit() ? 0 : 1;
}
