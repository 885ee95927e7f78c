// The player library's tree: the pictures under ":/kivqplayer/style/images/" that its widgets
// and style sheets name, and the sound options' playing mark under ":/images/".
#include "glyphs.h"
#include "pictureset.h"

#include <QPainter>

#include <functional>

namespace pictureset {

namespace {

using picturefiles::Draw;

// Both are relative to the tree folder, without a leading slash. The section prefix "/kivqplayer"
// goes in front in the resource system, giving ":/kivqplayer/style/images/player/...".
const QString kPlayer = QStringLiteral("style/images/player/");
const QString kWidget = QStringLiteral("style/images/widget/");

// Returns a draw that paints a filled disc and then lets inside paint over it. Both arguments are
// captured by value, because the draw runs long after this call has returned.
Draw onCircle(const QColor &fill, const std::function<void(QPainter &, const QRectF &)> &inside)
{
    return [fill, inside](QPainter &painter, const QRectF &box) {
        // The shorter side sets the diameter, so a wide box still gets a round disc, centred in
        // it.
        const qreal side = qMin(box.width(), box.height());
        QRectF disc(0, 0, side, side);
        disc.moveCenter(box.center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(disc.adjusted(2, 2, -2, -2));
        // The inner box loses a fifth of the side at each edge: a 48 pixel disc leaves 28.8 pixels
        // for the icon. The painter still carries the disc's brush and no pen, so inside must set
        // its own.
        inside(painter, disc.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2));
    };
}

// An L of two strokes in the corner (dx, dy) of the box: -1 left or top, 1 right or bottom.
Draw corner(int dx, int dy)
{
    return [dx, dy](QPainter &painter, const QRectF &box) {
        const qreal w = box.width() * 0.16;
        // The corner point sits half a stroke inside the box, so the outer edge of the line meets
        // the picture's edge instead of being cut off. In a 32 pixel box the stroke is 5.12 wide
        // and the top left point is (2.56, 2.56).
        const QPointF at(dx < 0 ? box.left() + w / 2 : box.right() - w / 2,
                         dy < 0 ? box.top() + w / 2 : box.bottom() - w / 2);
        painter.setPen(QPen(glyphs::kAccent, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // Subtracting the direction sends each arm into the box: for dx = dy = -1 and 32 pixels,
        // one arm runs down to y = 24.96 and the other right to x = 24.96.
        painter.drawPolyline(glyphs::points({ at - QPointF(0, dy * box.height() * 0.7), at,
                                              at - QPointF(dx * box.width() * 0.7, 0) }));
    };
}

// Returns a draw for a card with an icon above one line of text. The icon's band covers 12 to 62
// percent of the height and the text's 64 to 86 percent, so the two never overlap. The [=] capture
// copies the colour, icon and text for the later drawing.
Draw banner(const QColor &edge, const std::function<void(QPainter &, const QRectF &)> &icon,
            const QString &text)
{
    return [=](QPainter &painter, const QRectF &box) {
        glyphs::card(painter, box, Qt::white, edge, 16, 3);
        // The band spans the full width, so the icon has to cope with a box much wider than high,
        // about 450 by 138 for the "Not finished yet" picture.
        const QRectF iconBox(box.left(), box.top() + box.height() * 0.12, box.width(),
                             box.height() * 0.5);
        icon(painter, iconBox);
        glyphs::label(
            painter,
            QRectF(box.left(), box.top() + box.height() * 0.64, box.width(), box.height() * 0.22),
            text, glyphs::kInk, 0.7, true);
    };
}

// Collects path, size and draw for each still picture; nothing is painted until the set is drawn.
// The draws therefore capture what they need by value, including the loop counters. Each path must
// be unique, since a second entry with the same path would overwrite the first one's file.
std::vector<Picture> pictures()
{
    using namespace glyphs;
    std::vector<Picture> all;
    const auto add = [&all](const QString &path, int w, int h, Draw draw) {
        all.push_back({ path, QSize(w, h), std::move(draw) });
    };

    // The player view's loading mask and the web widget's loading overlay.
    for (int i = 0; i <= 15; ++i)
        add(kPlayer + QStringLiteral("loading/72px_%1.png").arg(i), 72, 72,
            [i](QPainter &p, const QRectF &b) { spinner(p, b, kAccent, i, 16); });
    // The last argument of spinner equals the number of pictures in the run, 8 here and 16 above,
    // so it has to change together with the loop's bound.
    for (int i = 0; i <= 7; ++i)
        add(kPlayer + QStringLiteral("widget_loading/loading_round%1.png").arg(i), 150, 150,
            [i](QPainter &p, const QRectF &b) { spinner(p, b, kAccent, i, 8); });

    add(kPlayer + "group-2x.png", 40, 40,
        [](QPainter &p, const QRectF &b) { refresh(p, b, kAccent); });
    add(kPlayer + "error.png", 160, 120,
        [](QPainter &p, const QRectF &b) { brokenPicture(p, b, kMuted); });
    // The same drawing as error.png, one and a half times as large and also 4:3.
    add(kPlayer + "widget_error.png", 240, 180,
        [](QPainter &p, const QRectF &b) { brokenPicture(p, b, kMuted); });
    add(kPlayer + "widget_offline_error.png", 240, 180,
        [](QPainter &p, const QRectF &b) { offline(p, b, kMuted); });
    // The white outline is 5.6 pixels wide and centred on the ellipse's edge. With the box inset
    // by 5.6, its outer half still ends 2.8 pixels inside the picture.
    add(kPlayer + "redpoint_2x.png", 56, 56, [](QPainter &p, const QRectF &b) {
        p.setPen(QPen(Qt::white, b.width() * 0.1));
        p.setBrush(kBad);
        p.drawEllipse(
            b.adjusted(b.width() * 0.1, b.height() * 0.1, -b.width() * 0.1, -b.height() * 0.1));
    });
    add(kPlayer + "dp/close.png", 48, 48,
        onCircle(kInk, [](QPainter &p, const QRectF &b) { cross(p, b, Qt::white, 4); }));
    add(kPlayer + "dp/move.png", 48, 48,
        onCircle(kInk, [](QPainter &p, const QRectF &b) { move(p, b, Qt::white); }));

    // The form controls and the drop frame of the stage.
    add(kPlayer + "elements/border_top_left.png", 32, 32, corner(-1, -1));
    add(kPlayer + "elements/border_top_right.png", 32, 32, corner(1, -1));
    add(kPlayer + "elements/border_bottom_left.png", 32, 32, corner(-1, 1));
    add(kPlayer + "elements/border_bottom_right.png", 32, 32, corner(1, 1));
    add(kPlayer + "elements/radio_button_item.png", 48, 48,
        [](QPainter &p, const QRectF &b) { radio(p, b, false); });
    add(kPlayer + "elements/radio_button_item_checked.png", 48, 48,
        [](QPainter &p, const QRectF &b) { radio(p, b, true); });
    add(kPlayer + "elements/check_box_item.png", 48, 48,
        [](QPainter &p, const QRectF &b) { checkBox(p, b, false); });
    add(kPlayer + "elements/check_box_item_checked.png", 48, 48,
        [](QPainter &p, const QRectF &b) { checkBox(p, b, true); });
    add(kPlayer + "elements/inputbox_normal.svg", 240, 60,
        [](QPainter &p, const QRectF &b) { card(p, b, Qt::white, kMuted, 8, 2); });
    add(kPlayer + "elements/inputbox_active.svg", 240, 60,
        [](QPainter &p, const QRectF &b) { card(p, b, Qt::white, kAccent, 8, 3); });

    // The speaking practice button in its states, and its busy ring.
    const auto micOn = [](const QColor &disc) {
        return onCircle(disc, [](QPainter &p, const QRectF &b) { microphone(p, b, Qt::white); });
    };
    add(kPlayer + "elements/icon_record_disable.svg", 120, 120, micOn(kMuted));
    add(kPlayer + "elements/icon_orcl_normal.svg", 120, 120, micOn(kAccent));
    // darker(125) divides the brightness by 1.25, so the hover disc has 80 percent of the normal
    // one's.
    add(kPlayer + "elements/icon_orcl_hover.svg", 120, 120, micOn(kAccent.darker(125)));
    // Draws a white rounded square on the disc. In a 120 pixel picture onCircle passes a 72 pixel
    // box, so the square is 36 pixels wide with corners of radius 5.4.
    const auto recording = [](const QColor &disc) {
        return onCircle(disc, [](QPainter &p, const QRectF &b) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            const qreal side = b.width() * 0.5;
            p.drawRoundedRect(
                QRectF(b.center().x() - side / 2, b.center().y() - side / 2, side, side),
                side * 0.15, side * 0.15);
        });
    };
    add(kPlayer + "elements/icon_record_normal.svg", 120, 120, recording(kBad));
    add(kPlayer + "elements/icon_record_hover.svg", 120, 120, recording(kBad.darker(125)));
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. Starting at 90
    // and sweeping -300, the arc runs clockwise from twelve to ten o'clock and leaves a 60 degree
    // gap. The 6 pixel inset leaves room for half of the 7.2 pixel pen.
    add(kPlayer + "elements/icon_record_score.svg", 120, 120, [](QPainter &p, const QRectF &b) {
        p.setPen(QPen(kGood, b.width() * 0.06, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(b.adjusted(6, 6, -6, -6), 90 * 16, -300 * 16);
    });
    // A third of a ring, clockwise from twelve to four o'clock; the 8 pixel inset leaves room for
    // half of the 9.6 pixel pen.
    add(kPlayer + "elements/icon_smicro_loading.png", 120, 120, [](QPainter &p, const QRectF &b) {
        p.setPen(QPen(kAccent, b.width() * 0.08, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(b.adjusted(8, 8, -8, -8), 90 * 16, -120 * 16);
    });

    // The dictionary popup's pronunciation button and its two animation pictures.
    add(kPlayer + "translate/voice_normal.png", 40, 40,
        [](QPainter &p, const QRectF &b) { speaker(p, b, kAccent, 3); });
    add(kPlayer + "translate/voice_hover.png", 40, 40,
        [](QPainter &p, const QRectF &b) { speaker(p, b, kAccent.darker(140), 3); });
    // The animation pictures keep the normal button's colour and size and change only speaker's
    // last argument, to 1 and 2 instead of 3.
    add(kPlayer + "translate/voice_effect1.png", 40, 40,
        [](QPainter &p, const QRectF &b) { speaker(p, b, kAccent, 1); });
    add(kPlayer + "translate/voice_effect2.png", 40, 40,
        [](QPainter &p, const QRectF &b) { speaker(p, b, kAccent, 2); });
    add(kPlayer + "translate/previous.png", 32, 32,
        [](QPainter &p, const QRectF &b) { skip(p, b, kInk, false); });
    add(kPlayer + "translate/next.png", 32, 32,
        [](QPainter &p, const QRectF &b) { skip(p, b, kInk, true); });

    // The summary page's pictures: not finished, finished, and the study-again button, whose
    // label the page writes over it.
    add(kPlayer + "bcc487902bb8c7c67f4361af1bde34e9.png", 450, 277,
        banner(
            kMuted, [](QPainter &p, const QRectF &b) { list(p, b, kMuted); }, "Not finished yet"));
    // onCircle takes the shorter side of the icon band, so this disc is about 138 pixels across
    // and centred above the text.
    add(kPlayer + "e241e43b51881a3e32df686d1605e1e4.png", 386, 277,
        banner(kGood,
               onCircle(kGood, [](QPainter &p, const QRectF &b) { tick(p, b, Qt::white, 8); }),
               "Well done"));
    add(kPlayer + "753dde0422a98925cdb65549a81e0793.png", 168, 65,
        [](QPainter &p, const QRectF &b) { card(p, b, kAccent, kAccent, b.height() / 2, 0); });

    // The control bar's buttons, named by the style sheet.
    const QColor bar = Qt::white;
    const QString cb = kPlayer + "controlbar/";
    // bar is a local of this function, so the draws copy it; a reference would dangle by the time
    // they run.
    add(cb + "play.png", 48, 48, [bar](QPainter &p, const QRectF &b) { play(p, b, bar); });
    add(cb + "pause.png", 48, 48, [bar](QPainter &p, const QRectF &b) { pause(p, b, bar); });
    add(cb + "prev_page.png", 48, 48,
        [bar](QPainter &p, const QRectF &b) { skip(p, b, bar, false); });
    add(cb + "next_page.png", 48, 48,
        [bar](QPainter &p, const QRectF &b) { skip(p, b, bar, true); });
    add(cb + "back_5_seconds.png", 48, 48,
        [bar](QPainter &p, const QRectF &b) { jump(p, b, bar, false); });
    add(cb + "forward_5_seconds.png", 48, 48,
        [bar](QPainter &p, const QRectF &b) { jump(p, b, bar, true); });
    add(cb + "setting.png", 48, 48, [bar](QPainter &p, const QRectF &b) { gear(p, b, bar); });
    add(cb + "fullscreen.png", 48, 48,
        [bar](QPainter &p, const QRectF &b) { fullScreen(p, b, bar, true); });
    add(cb + "fullscreen_exit.png", 48, 48,
        [bar](QPainter &p, const QRectF &b) { fullScreen(p, b, bar, false); });
    add(cb + "download.png", 48, 48, [bar](QPainter &p, const QRectF &b) { download(p, b, bar); });
    add(cb + "floating.png", 48, 48, [bar](QPainter &p, const QRectF &b) { floating(p, b, bar); });
    add(cb + "knowledge_point.png", 48, 48,
        [bar](QPainter &p, const QRectF &b) { list(p, b, bar); });
    // This cross uses kInk and the next picture names Qt::white itself, so a change to bar reaches
    // neither.
    add(cb + "close.png", 48, 48, [](QPainter &p, const QRectF &b) { cross(p, b, kInk, 4); });
    add(cb + "play_point.png", 32, 32,
        onCircle(kAccent, [](QPainter &p, const QRectF &b) { play(p, b, Qt::white); }));

    // The stage's small players and the speaking result panel.
    add(kWidget + "audio_bg.png", 360, 72, [](QPainter &p, const QRectF &b) {
        card(p, b, kPaper, kMuted, b.height() / 2, 2);
        speaker(p, QRectF(b.left() + 12, b.top() + 12, b.height() - 24, b.height() - 24), kAccent,
                2);
    });
    add(kWidget + "voice.svg", 176, 88, [](QPainter &p, const QRectF &b) {
        card(p, b, kAccent, kAccent, b.height() / 2, 0);
        microphone(p, b, Qt::white);
    });
    // Counts from 1, unlike the loading pictures, because i is both the file's number and
    // speaker's last argument.
    for (int i = 1; i <= 3; ++i)
        add(kWidget + QStringLiteral("oral/oral_voice_%1.png").arg(i), 48, 48,
            [i](QPainter &p, const QRectF &b) { speaker(p, b, kAccent, i); });
    add(kWidget + "oral/pause.png", 40, 52,
        [](QPainter &p, const QRectF &b) { pause(p, b, kAccent); });
    add(kWidget + "oral/replay.png", 40, 52,
        [](QPainter &p, const QRectF &b) { play(p, b, kAccent); });
    return all;
}

// Bars of an equaliser that rise and fall from frame to frame.
void equaliser(QPainter &painter, const QRectF &box, int frame)
{
    // One row for each frame and one column for each bar, in tenths of the box height. The largest
    // value is 8, because bars stand one unit above the bottom: in a 40 pixel box 8 gives 32
    // pixels and fits, while 9 would give 36 where only 35.6 are left.
    static const int heights[4][4]
        = { { 3, 6, 4, 8 }, { 6, 3, 8, 5 }, { 8, 5, 3, 6 }, { 4, 8, 6, 3 } };
    // Ninths of the width place the bars at units 1, 3, 5 and 7. Each is 1.2 units wide, so the
    // last one ends at 8.2, inside the box.
    const qreal unit = box.width() / 9;
    painter.setPen(Qt::NoPen);
    painter.setBrush(glyphs::kAccent);
    for (int i = 0; i < 4; ++i) {
        // The remainder repeats the table for movies longer than four frames; a length that is not
        // a multiple of 4 would jump where the loop restarts.
        const qreal h = box.height() * 0.1 * heights[frame % 4][i];
        painter.drawRoundedRect(
            QRectF(box.left() + unit * (1 + 2 * i), box.bottom() - h - unit, unit * 1.2, h),
            unit * 0.4, unit * 0.4);
    }
}

} // namespace

// Pairs the still pictures and one movie with the first prefix, and a second movie alone with the
// other, hence its empty picture list. The two movies share the equaliser and differ in path and
// speed.
Set playerPictures()
{
    // The rates are written as 1000.0 over the milliseconds for one frame: 150 gives about 6.67
    // frames a second and a 600 ms loop, 120 gives about 8.33 and 480 ms. The decimal point
    // matters, since 1000 / 150 in integers would be 6.
    return {
        { QStringLiteral("/kivqplayer"),
          pictures(),
          { { kWidget + "av_playing.gif", QSize(40, 40), 4, 1000.0 / 150, equaliser } } },
        { QStringLiteral("/images"),
          {},
          { { QStringLiteral("ppt/exercise/playing.gif"), QSize(40, 40), 4, 1000.0 / 120,
              equaliser } } },
    };
}

} // namespace pictureset
