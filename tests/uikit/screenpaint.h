#pragma once

// What the X server shows of a window: a translucent window that nothing blends shows black
// wherever its widgets leave their background unpainted.

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

// Text and lines in a dark grey, so that pure black on the screen is what nothing drew.
inline void drawTextInGrey()
{
    QPalette palette = QApplication::palette();
    for (QPalette::ColorRole role :
         { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Shadow })
        palette.setColor(role, QColor(0x33, 0x33, 0x33));
    QApplication::setPalette(palette);
}

// The screen's pixels under the window, as the server keeps them.
inline QImage screenUnder(const QWidget *window)
{
    const QRect area = window->frameGeometry();
    return window->screen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Outside skipped, a part of the window whose content is not the window's to draw.
inline int blackPixels(const QImage &image, const QRect &skipped = QRect())
{
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            black += (line[x] & 0xffffff) == 0 && !skipped.contains(x, y) ? 1 : 0;
    }
    return black;
}

// True once the window is on the screen without a black pixel outside skipped (in the
// window's coordinates); waits for its paint.
inline bool drawnWhole(const QWidget *window, int timeoutMs, const QRect &skipped = QRect())
{
    return QTest::qWaitFor([&] { return blackPixels(screenUnder(window), skipped) == 0; },
                           timeoutMs);
}
