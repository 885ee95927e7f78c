// The executable's tree: the pictures under ":/res/" that its forms and style sheets name,
// and the school-loading animation.
#include "glyphs.h"
#include "pictureset.h"

#include <QPainter>

#include <functional>

namespace pictureset {

namespace {

using picturefiles::Draw;

const QString kRes = QStringLiteral("res/");

// Draws a filled circle and lets the second function paint on top of it in a smaller box. The
// inset is 28 percent on each side, so a picture of 18 pixels leaves about 7.9 for the inner
// drawing.
Draw disc(const QColor &fill, const std::function<void(QPainter &, const QRectF &)> &inside)
{
    // Both values are captured by copy, because the drawing function is called after the arguments
    // are gone.
    return [fill, inside](QPainter &painter, const QRectF &box) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        const qreal in = box.width() * 0.28;
        inside(painter, box.adjusted(in, in, -in, -in));
    };
}

// A left-pointing chevron: the back buttons.
Draw chevron(const QColor &colour)
{
    // All measures are shares of the box, so one function serves the sizes 24, 28 and 30. At 24
    // pixels the line is 2.4 wide, the tip lies at 8.16 from the left and the two ends at 14.88.
    return [colour](QPainter &painter, const QRectF &box) {
        painter.setPen(QPen(colour, box.width() * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal x = box.left() + box.width() * 0.62;
        painter.drawPolyline(
            glyphs::points({ QPointF(x, box.top() + box.height() * 0.22),
                             QPointF(box.left() + box.width() * 0.34, box.center().y()),
                             QPointF(x, box.top() + box.height() * 0.78) }));
    };
}

// The soft shadow around a white panel, a 20-pixel border image.
void shadow(QPainter &painter, const QRectF &box)
{
    // Twenty nested outlines, one pixel apart, get darker towards the panel: the alpha goes from 2
    // at the edge to 11 at the last, while the corner radius shrinks from 20 to 1. The half pixel
    // puts each line on the middle of a pixel row.
    for (int i = 0; i < 20; ++i) {
        painter.setPen(QPen(QColor(0, 0, 0, 2 + i / 2), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(i + 0.5, i + 0.5, -i - 0.5, -i - 0.5), 20 - i, 20 - i);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The border is a fixed 20 pixels, so the box has to be wider and higher than 40. The 60-pixel
    // picture keeps a white middle of 20 by 20.
    painter.drawRect(box.adjusted(20, 20, -20, -20));
}

std::vector<Picture> pictures()
{
    using namespace glyphs;
    std::vector<Picture> all;
    const auto add = [&all](const QString &path, int w, int h, Draw draw) {
        all.push_back({ kRes + path, QSize(w, h), std::move(draw) });
    };
    // Resource frames come plain and at twice and three times the size.
    const auto addScaled = [&add](const QString &path, int side, const Draw &draw) {
        const QString stem = path.left(path.lastIndexOf(QLatin1Char('.')));
        add(path, side, side, draw);
        add(stem + QStringLiteral("@2x.png"), side * 2, side * 2, draw);
        add(stem + QStringLiteral("@3x.png"), side * 3, side * 3, draw);
    };

    // The file names count from 1 and the spinner's frames from 0, hence i - 1.
    for (int i = 1; i <= 8; ++i) {
        addScaled(QStringLiteral("common/loading/data_loading%1.png").arg(i), 20,
                  [i](QPainter &p, const QRectF &b) { spinner(p, b, kMuted, i - 1, 8); });
    }
    const QColor blue(0x2f, 0x5a, 0xff);
    for (int i = 0; i <= 16; ++i) {
        // The number is padded to two digits, so frame 5 is loading_blue_30_00005.png. The frames
        // 0 to 16 make the 17 passed to the spinner.
        add(QStringLiteral("common/loading/loading_blue_30_000%1.png").arg(i, 2, 10, QChar('0')),
            30, 30, [i, blue](QPainter &p, const QRectF &b) { spinner(p, b, blue, i, 17); });
    }
    add("common/page/loadPageError.png", 158, 140,
        [](QPainter &p, const QRectF &b) { offline(p, b.adjusted(24, 10, -24, -10), kMuted); });
    add("common/page/refresh.png", 20, 20,
        [blue](QPainter &p, const QRectF &b) { refresh(p, b, blue); });

    const QColor ink(0x2f, 0x37, 0x42);
    const QString close = QStringLiteral("title_button_win/close_");
    const std::pair<const char *, QColor> states[] = {
        { "normal", ink }, { "hover", kBad }, { "click", kBad.darker(130) }, { "disable", kMuted }
    };
    for (const auto &[state, colour] : states) {
        // A structured binding cannot be captured by its plain name in C++17, so the colour is
        // copied into a capture of its own. The margins leave 12 of the 32 pixels for the cross.
        add(close + state + ".png", 32, 32, [colour = colour](QPainter &p, const QRectF &b) {
            cross(p, b.adjusted(10, 10, -10, -10), colour, 2);
        });
    }
    add("content_bottom/conversation/btn_minimode_normal.png", 30, 30, chevron(ink));
    add("content_bottom/conversation/btn_minimode_hover.png", 30, 30, chevron(blue));
    add("login/btn_back.png", 24, 24, chevron(ink));
    add("login/btn_back_hover.png", 24, 24, chevron(blue));
    add("login/backButton.png", 28, 28, chevron(ink));
    // The proxy settings' button.
    add("login/setting_normal.png", 20, 20,
        [ink](QPainter &p, const QRectF &b) { gear(p, b, ink); });
    add("login/setting_hover.png", 20, 20,
        [blue](QPainter &p, const QRectF &b) { gear(p, b, blue); });
    // The school pages: a finished course, the code and name fields, a refused code, and the
    // picture a school shows until its logo is there.
    add("login/finish.png", 175, 154, [blue](QPainter &p, const QRectF &b) {
        // The card takes 115 by 130 pixels of the picture, and the tick sits within it in a box of
        // 51 by 70.
        card(p, b.adjusted(30, 12, -30, -12), QColor(0xf2, 0xf3, 0xf7), blue, 12, 2);
        tick(p, b.adjusted(62, 42, -62, -42), blue, 8);
    });
    add("login/auth.png", 18, 18, [ink](QPainter &p, const QRectF &b) {
        card(p, b.adjusted(2, 4, -2, -4), Qt::transparent, ink, 2, 1.5);
    });
    add("login/realName.png", 18, 18,
        disc(ink, [](QPainter &p, const QRectF &b) { card(p, b, Qt::white, Qt::white, 4, 0); }));
    add("login/warning.png", 18, 18,
        disc(kBad, [](QPainter &p, const QRectF &b) { cross(p, b, Qt::white, 2); }));
    add("avatar/avatar_user_48.png", 48, 48,
        disc(kMuted, [](QPainter &p, const QRectF &b) { card(p, b, Qt::white, Qt::white, 6, 0); }));
    add("error_hint/close.png", 24, 24,
        [](QPainter &p, const QRectF &b) { cross(p, b.adjusted(7, 7, -7, -7), Qt::white, 2); });
    add("wnd_shadow_win/shadow_normal.png", 60, 60, shadow);
    add("message_box/logo.png", 20, 20,
        disc(blue, [](QPainter &p, const QRectF &b) { play(p, b, Qt::white); }));
    return all;
}

// The school-loading animation: a ring turning over twelve frames, once a second.
constexpr int kLoadingFrames = 12;
// The margin of 16 pixels on each side leaves a ring of 100 in the picture of 132. Frames count
// from 0, and the spinner gets the total as well, so both have to follow kLoadingFrames.
void loadingFrame(QPainter &painter, const QRectF &box, int frame)
{
    glyphs::spinner(painter, box.adjusted(16, 16, -16, -16), glyphs::kAccent, frame,
                    kLoadingFrames);
}

} // namespace

Set appPictures()
{
    // A single tree at the root. Every path in it, the animation's too, begins with kRes, which
    // puts the files under ":/res/".
    return { { QStringLiteral("/"),
               pictures(),
               { { kRes + "login/loading.gif", QSize(132, 132), kLoadingFrames, kLoadingFrames,
                   loadingFrame } } } };
}

} // namespace pictureset
