#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>

// A PNG of the given size in one colour, as a picture service would serve it.
inline QByteArray filledPng(const QSize &size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
