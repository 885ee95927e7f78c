// The class-lesson library's trees: the pictures under ":/corvane/style/images/" that its
// widgets and style sheet name, and under ":/style/images/" the player's watermark logo and
// the note list's loading animation.
#include "glyphs.h"
#include "pictureset.h"

#include <QPainter>

namespace pictureset {

namespace {

using picturefiles::Draw;

const QString kImages = QStringLiteral("corvane/style/images/");
const QString kLoadingMovie = kImages + QStringLiteral("widget/loadMovie.gif");
const QString kNoteLoadingMovie = QStringLiteral("style/images/note/noteLoading.gif");

// A note page with three lines.
void note(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF page = box.adjusted(box.width() * 0.2, box.height() * 0.1, -box.width() * 0.2,
                                     -box.height() * 0.1);
    painter.setPen(QPen(colour, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(page, 2, 2);
    for (int i = 1; i <= 3; ++i) {
        const qreal y = page.top() + page.height() * i / 4.0;
        painter.drawLine(QPointF(page.left() + 3, y), QPointF(page.right() - 3, y));
    }
}

Draw inColour(void (*glyph)(QPainter &, const QRectF &, const QColor &), const QColor &colour)
{
    return [glyph, colour](QPainter &painter, const QRectF &box) { glyph(painter, box, colour); };
}

Draw text(const QString &text, const QColor &colour)
{
    return [text, colour](QPainter &painter, const QRectF &box) {
        glyphs::label(painter, box, text, colour, 0.85, true);
    };
}

// A disc of the state's colour with its mark inside.
Draw studyState(const QColor &fill, const Draw &mark)
{
    return [fill, mark](QPainter &painter, const QRectF &box) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        if (mark)
            mark(painter, box.adjusted(4, 4, -4, -4));
    };
}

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
    for (const auto &button : buttons) {
        list.push_back({ kImages + "download/" + button.first + ".png", status,
                         inColour(button.second, kMuted) });
        list.push_back({ kImages + "download/" + button.first + "_hover.png", status,
                         inColour(button.second, kAccent) });
    }
    list.push_back({ kImages + "download/failure.png", status,
                     [](QPainter &p, const QRectF &b) { refresh(p, b, kBad); } });
    list.push_back({ kImages + "download/failure_hover.png", status,
                     [](QPainter &p, const QRectF &b) { refresh(p, b, kAccent); } });
    return list;
}

// A ring of dots turning over eight frames, in from the edges by a fifth of the side.
Movie spinnerMovie(const QString &path, const QSize &size, const QColor &colour)
{
    const qreal inset = size.width() * 0.2;
    return { path, size, 8, 1000.0 / 100, [colour, inset](QPainter &p, const QRectF &b, int frame) {
                glyphs::spinner(p, b.adjusted(inset, inset, -inset, -inset), colour, frame, 8);
            } };
}

} // namespace

Set lessonPictures()
{
    // The lesson view's loading animation on its grey cover, the note list's on the white
    // panel.
    return { { QStringLiteral("/"),
               pictures(),
               { spinnerMovie(kLoadingMovie, QSize(100, 100), glyphs::kPaper),
                 spinnerMovie(kNoteLoadingMovie, QSize(32, 32), glyphs::kMuted) } } };
}

} // namespace pictureset
