// The class-lesson library's trees: the pictures under ":/corvane/style/images/" that its
// widgets and style sheet name, and under ":/style/images/" the player's watermark logo and
// the note list's loading animation.
#include "glyphs.h"
#include "pictureset.h"

#include <QPainter>

namespace pictureset {

namespace {

using picturefiles::Draw;

// Builds the table that says which picture belongs at which path, at what size and how it is
// painted. Small factory functions bind a glyph and its colours into a Draw, a callable that takes
// a painter and a box; pictures() lists the still images with these, and spinnerMovie() describes
// the animations the same way, with a frame number added. Nothing is painted while the table is
// built, as the drawing code runs when a Draw is called. The factories therefore capture their
// arguments by value, so that a Draw stays usable after the factory has returned. lessonPictures()
// joins both kinds into one Set.
const QString kImages = QStringLiteral("corvane/style/images/");
// Built from kImages, which has to stay above it: within a file such constants are initialised
// from top to bottom.
const QString kLoadingMovie = kImages + QStringLiteral("widget/loadMovie.gif");
const QString kNoteLoadingMovie = QStringLiteral("style/images/note/noteLoading.gif");
// Has the same file name as kLoadingMovie but lies in the other tree, so the two are separate
// pictures with their own size and colour.
const QString kListLoadingMovie = QStringLiteral("style/images/widget/loadMovie.gif");

// A note page with three lines.
void note(QPainter &painter, const QRectF &box, const QColor &colour)
{
    // The margins follow the box, but the pen, the corner radius and the line ends are in fixed
    // pixels that suit the small icon. At 21 by 19 the page is 12.6 by 15.2 and its lines are 6.6
    // long.
    const QRectF page = box.adjusted(box.width() * 0.2, box.height() * 0.1, -box.width() * 0.2,
                                     -box.height() * 0.1);
    painter.setPen(QPen(colour, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(page, 2, 2);
    for (int i = 1; i <= 3; ++i) {
        // Dividing by four puts the three lines at the quarters, so none of them falls on the
        // page's edge.
        const qreal y = page.top() + page.height() * i / 4.0;
        painter.drawLine(QPointF(page.left() + 3, y), QPointF(page.right() - 3, y));
    }
}

// Fits glyphs that take nothing but a colour. Those with a further argument, such as a line width
// or a filled flag, need a lambda of their own.
Draw inColour(void (*glyph)(QPainter &, const QRectF &, const QColor &), const QColor &colour)
{
    return [glyph, colour](QPainter &painter, const QRectF &box) { glyph(painter, box, colour); };
}

Draw text(const QString &text, const QColor &colour)
{
    return [text, colour](QPainter &painter, const QRectF &box) {
        // The size comes from the box height, so on the 19 pixel high icons the text is 16 pixels
        // high and bold.
        glyphs::label(painter, box, text, colour, 0.85, true);
    };
}

// A disc of the state's colour with its mark inside.
Draw studyState(const QColor &fill, const Draw &mark)
{
    return [fill, mark](QPainter &painter, const QRectF &box) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // The pixel left free on each side keeps the disc's smoothed edge from being cut off by
        // the picture's border.
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        // A state without a mark passes nullptr and stays a plain disc. The mark gets the box less
        // 4 pixels on each side, so 8 by 8 in a state picture of 16.
        if (mark)
            mark(painter, box.adjusted(4, 4, -4, -4));
    };
}

// The library's own accent, as its Parts paint the progress arc and the hovered row.
const QColor kGreen(0x49, 0xb8, 0x49);
// The resting colour of the note panel's and dialogs' buttons.
const QColor kGrey(0x99, 0x99, 0x99);
// The palest of the three, for outlines and for disabled buttons.
const QColor kLine(0xdc, 0xdf, 0xe6);

// Puts the direction into the Draw, since arrowHead() takes it as a fourth argument.
Draw arrow(Qt::ArrowType direction, const QColor &colour)
{
    return [direction, colour](QPainter &p, const QRectF &b) {
        glyphs::arrowHead(p, b, colour, direction);
    };
}

Draw box(bool checked, const QColor &colour)
{
    return [checked, colour](QPainter &p, const QRectF &b) {
        // Takes the overload with a colour, because the shorter one would tick the box in the
        // glyphs' accent.
        glyphs::checkBox(p, b, checked, colour);
    };
}

// The dialogs' shadow: a soft grey band fading outwards around a white middle, drawn for a
// border image whose edges are `band` pixels.
Draw shadow(int band)
{
    return [band](QPainter &painter, const QRectF &b) {
        painter.setBrush(Qt::NoBrush);
        for (int i = 0; i < band; ++i) {
            // The opacity is integer arithmetic and grows inwards. With a band of 8, the outermost
            // ring gets 4 + 40 / 64, which is 4, and the innermost 4 + 320 / 64, which is 9, out
            // of 255.
            painter.setPen(QPen(QColor(0, 0, 0, 4 + 40 * (i + 1) / (band * band)), 1));
            // Ring i is one pixel wide and centred half a pixel in, so it covers exactly the i-th
            // pixel from the edge. Its radius shrinks with it, which keeps the rings concentric at
            // the corners.
            painter.drawRoundedRect(b.adjusted(i + 0.5, i + 0.5, -i - 0.5, -i - 0.5), band - i,
                                    band - i);
        }
        painter.setPen(QPen(QColor(0xc9, 0xce, 0xd6), 1));
        painter.setBrush(Qt::white);
        // The outline runs along the band's last pixel, over the innermost ring. For a picture of
        // 32 with a band of 8 this leaves the middle 16 pixels plain white, so stretching them
        // shows no line.
        painter.drawRect(b.adjusted(band - 0.5, band - 0.5, -band + 0.5, -band + 0.5));
    };
}

// A title bar's window button: a bar (minimise), a window (maximise) or two windows
// (restore).
Draw titleButton(Qt::Orientation kind, bool twice, const QColor &colour)
{
    return [kind, twice, colour](QPainter &p, const QRectF &b) {
        p.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const QRectF in = b.adjusted(4, 4, -4, -4);
        // The horizontal kind is the single bar, and `twice` has no effect on it.
        if (kind == Qt::Horizontal) {
            p.drawLine(QPointF(in.left(), in.center().y()), QPointF(in.right(), in.center().y()));
            return;
        }
        if (!twice) {
            p.drawRect(in);
            return;
        }
        // The front window is moved to the lower left. In a picture of 16 it spans 4 to 9.5 across
        // and 6.5 to 12 down.
        p.drawRect(in.adjusted(0, 2.5, -2.5, 0));
        // Traces just the part of the back window that the front one does not hide. Nothing is
        // filled here, so a full rectangle would show through; the line starts on the front
        // window's top edge and ends on its right edge.
        p.drawPolyline(glyphs::points({ QPointF(in.left() + 2.5, in.top() + 2.5),
                                        QPointF(in.left() + 2.5, in.top()), in.topRight(),
                                        QPointF(in.right(), in.bottom() - 2.5),
                                        QPointF(in.right() - 2.5, in.bottom() - 2.5) }));
    };
}

// An empty page: a sheet with faint lines, a pencil over its corner.
void emptyNotes(QPainter &painter, const QRectF &b)
{
    const QRectF sheet(b.left() + b.width() * 0.28, b.top() + b.height() * 0.1, b.width() * 0.44,
                       b.height() * 0.8);
    // card() leaves its own pen on the painter, so the pen for the lines is set after it.
    glyphs::card(painter, sheet, QColor(0xf4, 0xf6, 0xf9), kLine, 6, 2);
    painter.setPen(QPen(kLine, 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 1; i <= 3; ++i) {
        // Dividing by 4.5 rather than 4 draws the lines towards the top and leaves room below for
        // the pencil. With a sheet 80 high they lie about 18, 36 and 53 pixels down.
        const qreal y = sheet.top() + sheet.height() * i / 4.5;
        painter.drawLine(QPointF(sheet.left() + 10, y), QPointF(sheet.right() - 10, y));
    }
    // The offsets are fixed pixels, so the pencil keeps its size whatever the sheet's. Its box
    // reaches 10 pixels past the sheet's right edge and 2 below it, and it comes last to lie on
    // top.
    glyphs::pencil(painter, QRectF(sheet.right() - 26, sheet.bottom() - 34, 36, 36), kGreen);
}

// An empty tray: no downloads.
void emptyTray(QPainter &painter, const QRectF &b)
{
    const QRectF tray
        = b.adjusted(b.width() * 0.14, b.height() * 0.3, -b.width() * 0.14, -b.height() * 0.12);
    painter.setPen(QPen(kLine, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0xf4, 0xf6, 0xf9));
    // The top edge is 16% shorter at each end than the bottom one, which makes the tray look seen
    // from the front and slightly above.
    painter.drawPolygon(glyphs::points({ QPointF(tray.left() + tray.width() * 0.16, tray.top()),
                                         QPointF(tray.right() - tray.width() * 0.16, tray.top()),
                                         tray.bottomRight(), tray.bottomLeft() }));
    // The arrow's box is 32 pixels at the top centre. In a picture of 100 by 80 the tray begins at
    // 24, so the arrow dips into it and has to be painted after it.
    glyphs::download(painter, QRectF(b.center().x() - 16, b.top(), 32, 32), kGreen);
}

// Lists the still pictures in two batches that are joined at the end. A new picture needs one
// entry with its path, its size in pixels and a Draw. The variants of a button for hovering,
// selection or disabling share one size, so that swapping them does not shift the layout.
std::vector<Picture> pictures()
{
    using namespace glyphs;
    const QSize icon(21, 19);
    const QSize state(16, 16);
    const QSize status(24, 24);
    // The marks are drawn in the pale colour, since they lie on a coloured disc. The width of 2 is
    // fixed because cross() and tick() do not scale it.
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
    // Each row gives two pictures, so "waiting" becomes download/waiting.png and
    // download/waiting_hover.png with the same glyph in two colours.
    for (const auto &button : buttons) {
        list.push_back({ kImages + "download/" + button.first + ".png", status,
                         inColour(button.second, kMuted) });
        list.push_back({ kImages + "download/" + button.first + "_hover.png", status,
                         inColour(button.second, kAccent) });
    }
    // Failure stays out of the table above because its resting picture is red rather than muted.
    list.push_back({ kImages + "download/failure.png", status,
                     [](QPainter &p, const QRectF &b) { refresh(p, b, kBad); } });
    list.push_back({ kImages + "download/failure_hover.png", status,
                     [](QPainter &p, const QRectF &b) { refresh(p, b, kAccent); } });
    // The head's drop-down, the note panel's and the download page's pictures, in the
    // library's green where they are hovered or on.
    const QSize small(16, 16);
    const auto glyph = [](void (*draw)(QPainter &, const QRectF &, const QColor &),
                          const QColor &colour) { return inColour(draw, colour); };
    // Each lambda has a type of its own, so the parameter is auto and the result is converted to
    // the common Draw.
    const auto with = [](auto draw) { return Draw(draw); };
    // Resting note and dialog buttons are grey here and mostly turn green or dark when hovered,
    // while deleting a note or removing a download turns red. Disabled download buttons use the
    // pale line colour.
    const std::vector<Picture> more {
        { kImages + "lesson_list/arrow_down.png", QSize(12, 12), arrow(Qt::DownArrow, kGrey) },
        { kImages + "lesson_list/arrow_down_hover.png", QSize(12, 12),
          arrow(Qt::DownArrow, kGreen) },
        { kImages + "lesson_list/arrow_up.png", QSize(12, 12), arrow(Qt::UpArrow, kGrey) },
        { kImages + "lesson_list/arrow_up_hover.png", QSize(12, 12), arrow(Qt::UpArrow, kGreen) },
        { kImages + "note/add.png", small, with([](QPainter &p, const QRectF &b) {
              p.setPen(Qt::NoPen);
              p.setBrush(kGreen);
              p.drawEllipse(b.adjusted(1, 1, -1, -1));
              // Comes after the disc because plus() sets its own white pen, which would otherwise
              // outline it.
              plus(p, b.adjusted(1, 1, -1, -1), Qt::white, 1.8);
          }) },
        { kImages + "note/add_hover.png", small, with([](QPainter &p, const QRectF &b) {
              p.setPen(Qt::NoPen);
              // The plus stays white in both states, so hovering is shown by darkening the disc;
              // 115 divides the colour's brightness by 1.15.
              p.setBrush(kGreen.darker(115));
              p.drawEllipse(b.adjusted(1, 1, -1, -1));
              plus(p, b.adjusted(1, 1, -1, -1), Qt::white, 1.8);
          }) },
        { kImages + "note/empty.png", QSize(120, 100), emptyNotes },
        { kImages + "note/unfold.png", QSize(10, 10), arrow(Qt::DownArrow, kGreen) },
        { kImages + "note/fold.png", QSize(10, 10), arrow(Qt::UpArrow, kGreen) },
        { kImages + "note/lock.png", QSize(14, 14), glyph(padlock, kGrey) },
        { kImages + "note/edit.png", small, glyph(pencil, kGrey) },
        { kImages + "note/edit_hover.png", small, glyph(pencil, kGreen) },
        { kImages + "note/delete.png", small, glyph(bin, kGrey) },
        { kImages + "note/delete_hover.png", small, glyph(bin, kBad) },
        { kImages + "note/mark.png", small,
          with([](QPainter &p, const QRectF &b) { star(p, b, kGrey, false); }) },
        { kImages + "note/mark_hover.png", small,
          with([](QPainter &p, const QRectF &b) { star(p, b, kGreen, false); }) },
        { kImages + "note/mark_checked.png", small,
          with([](QPainter &p, const QRectF &b) { star(p, b, QColor(0xf5, 0xa6, 0x23), true); }) },
        { kImages + "note/pic.png", QSize(20, 20), glyph(landscape, kGrey) },
        { kImages + "note/pic_hover.png", QSize(20, 20), glyph(landscape, kGreen) },
        { kImages + "note/pic_checked.png", QSize(20, 20), glyph(landscape, kGreen) },
        { kImages + "note/picture_delete.png", small, with([](QPainter &p, const QRectF &b) {
              p.setPen(Qt::NoPen);
              // An opacity of 150 out of 255 lets the picture underneath show through but is dark
              // enough for the white cross to stand out.
              p.setBrush(QColor(0, 0, 0, 150));
              p.drawEllipse(b.adjusted(1, 1, -1, -1));
              cross(p, b.adjusted(1, 1, -1, -1), Qt::white, 1.6);
          }) },
        { QStringLiteral("style/images/note/pic_blank.png"), QSize(120, 68),
          with([](QPainter &p, const QRectF &b) {
              card(p, b, QColor(0xf4, 0xf6, 0xf9), kLine, 2, 1);
              // Of the 120 by 68 pixels the insets leave a 40 by 40 area in the middle, so the
              // landscape is a small emblem on the card.
              landscape(p, b.adjusted(40, 14, -40, -14), kLine);
          }) },
        { kImages + "common/check.png", small, box(false, kGreen) },
        { kImages + "common/check_hover.png", small, with([](QPainter &p, const QRectF &b) {
              checkBox(p, b, false, kGreen);
              p.setPen(QPen(kGreen, 1.3));
              p.setBrush(Qt::NoBrush);
              // Adds a green ring over the inner part of the grey outline. In a box of 16 the
              // outline is centred 1.6 pixels in and this ring 2.2, so they overlap and the box
              // keeps its outer size.
              p.drawRoundedRect(b.adjusted(2.2, 2.2, -2.2, -2.2), 2.4, 2.4);
          }) },
        { kImages + "common/check_checked.png", small, box(true, kGreen) },
        { kImages + "common/check_disabled.png", small, with([](QPainter &p, const QRectF &b) {
              // The inset of 1.6 is the 10% margin that checkBox() leaves in a picture of 16, so
              // the disabled box sits in the same place as the others.
              card(p, b.adjusted(1.6, 1.6, -1.6, -1.6), QColor(0xf0, 0xf1, 0xf3), kLine, 2.4, 1.2);
          }) },
        { kImages + "common/check_checked_disabled.png", small,
          box(true, QColor(0xa8, 0xdc, 0xa8)) },
        { kImages + "dialog/shadow.png", QSize(32, 32), shadow(8) },
        { kImages + "dialog/close.png", small,
          with([](QPainter &p, const QRectF &b) { cross(p, b, kGrey, 1.6); }) },
        { kImages + "dialog/close_hover.png", small,
          with([](QPainter &p, const QRectF &b) { cross(p, b, kInk, 1.6); }) },
        { kImages + "dialog/minimize.png", small, titleButton(Qt::Horizontal, false, kGrey) },
        { kImages + "dialog/minimize_hover.png", small, titleButton(Qt::Horizontal, false, kInk) },
        { kImages + "dialog/maximize.png", small, titleButton(Qt::Vertical, false, kGrey) },
        { kImages + "dialog/maximize_hover.png", small, titleButton(Qt::Vertical, false, kInk) },
        { kImages + "dialog/restore.png", small, titleButton(Qt::Vertical, true, kGrey) },
        { kImages + "dialog/restore_hover.png", small, titleButton(Qt::Vertical, true, kInk) },
        { kImages + "download/expanded.png", QSize(12, 12), arrow(Qt::DownArrow, kGrey) },
        { kImages + "download/folded.png", QSize(12, 12), arrow(Qt::RightArrow, kGrey) },
        { kImages + "download/start.png", small, glyph(download, kGreen) },
        { kImages + "download/start_disabled.png", small, glyph(download, kLine) },
        { kImages + "download/pause.png", small, glyph(pause, kGreen) },
        { kImages + "download/pause_disabled.png", small, glyph(pause, kLine) },
        { kImages + "download/delete.png", small, glyph(bin, kGreen) },
        { kImages + "download/delete_disabled.png", small, glyph(bin, kLine) },
        { kImages + "download/remove.png", status, glyph(bin, kGrey) },
        { kImages + "download/remove_hover.png", status, glyph(bin, kBad) },
        { kImages + "download/play.png", status, with([](QPainter &p, const QRectF &b) {
              // Builds the Draw for a plain disc and calls it at once. The triangle is painted
              // separately because a mark handed to studyState() would get a 4 pixel inset instead
              // of 3, and so 16 pixels rather than 18.
              studyState(kGreen, nullptr)(p, b);
              play(p, b.adjusted(3, 3, -3, -3), Qt::white);
          }) },
        { kImages + "download/play_hover.png", status, with([](QPainter &p, const QRectF &b) {
              studyState(kGreen.darker(115), nullptr)(p, b);
              play(p, b.adjusted(3, 3, -3, -3), Qt::white);
          }) },
        { kImages + "download/play_disabled.png", status, with([](QPainter &p, const QRectF &b) {
              studyState(kLine, nullptr)(p, b);
              play(p, b.adjusted(3, 3, -3, -3), Qt::white);
          }) },
        { kImages + "download/empty.png", QSize(100, 80), emptyTray },
    };
    // Appends copies of the second batch, so the entries keep the order in which they are written.
    list.insert(list.end(), more.begin(), more.end());
    return list;
}

// A ring of dots turning over eight frames, in from the edges by a fifth of the side.
Movie spinnerMovie(const QString &path, const QSize &size, const QColor &colour)
{
    // Taken from the width and used on all four sides, so the movie is expected to be square. A
    // size of 100 gives an inset of 20 and a ring 60 across.
    const qreal inset = size.width() * 0.2;
    // The frame count and the 8 given to spinner() have to agree. Each frame moves the lit dot on
    // by 12 / 8, or one and a half dots, so eight frames make exactly one turn and the loop closes
    // without a jump.
    return { path, size, 8, 1000.0 / 100, [colour, inset](QPainter &p, const QRectF &b, int frame) {
                glyphs::spinner(p, b.adjusted(inset, inset, -inset, -inset), colour, frame, 8);
            } };
}

} // namespace

// Every call builds the whole Set anew and shares nothing with earlier ones. The paths in it carry
// no leading slash; the slash is given once, as the Set's first member.
Set lessonPictures()
{
    // The lesson view's loading animation on its grey cover, the note list's (its page and its
    // last row) on the white panel.
    return { { QStringLiteral("/"),
               pictures(),
               { spinnerMovie(kLoadingMovie, QSize(100, 100), glyphs::kPaper),
                 spinnerMovie(kNoteLoadingMovie, QSize(32, 32), glyphs::kMuted),
                 spinnerMovie(kListLoadingMovie, QSize(48, 48), glyphs::kMuted) } } };
}

} // namespace pictureset
