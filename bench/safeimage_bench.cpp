// The peak resident size a 12000 x 12000 JPEG adds when decoded through SafeImage::getSafeImage
// (the reader decodes it at a reduced size) against a raw QImageReader decode of the whole
// file, each measured from a reset peak in one run; then an oversize PNG (6000 x 6000) through
// getSafeImage, which must be refused without growth. Exits non-zero when the safe decode adds
// more than a quarter of the raw one, or the refusal grows the peak by more than 4 MiB.
#include "safeimage.h"

#include "benchfigures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Peak resident size in MiB (VmHWM), and its reset to the current size.
double peakMb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear.flush());
}

template<typename F> double peakGrowth(F decode)
{
    resetPeak();
    const double before = peakMb();
    decode();
    return peakMb() - before;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("big.jpg"));
    {
        QImage picture(12000, 12000, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = qRgb(x & 0xff, y & 0xff, (x ^ y) & 0xff);
        }
        if (!picture.save(jpeg, "JPEG", 80)) {
            std::fprintf(stderr, "cannot write the JPEG\n");
            return 2;
        }
    }
    // 36 million one-bit pixels: a small file that a whole decode would make 144 MB.
    const QString png = dir.filePath(QStringLiteral("huge.png"));
    {
        QImage huge(6000, 6000, QImage::Format_Mono);
        huge.fill(0);
        if (!huge.save(png, "PNG"))
            return 2;
    }
    if (!resetPeak())
        std::printf("peak reset unavailable: figures count from the highest peak so far\n");

    QSize safeSize;
    const double safe
        = peakGrowth([&] { safeSize = SafeImage::getSafeImage(jpeg, QSize()).size(); });
    QSize rawSize;
    const double raw = peakGrowth([&] { rawSize = QImageReader(jpeg).read().size(); });
    bool refused = false;
    const double oversize
        = peakGrowth([&] { refused = SafeImage::getSafeImage(png, QSize()).isNull(); });

    std::printf("12000 x 12000 JPEG: getSafeImage %dx%d adds %.1f MiB to the peak, raw "
                "QImageReader %dx%d adds %.1f MiB (ratio %.3f, limit 0.25)\n",
                safeSize.width(), safeSize.height(), safe, rawSize.width(), rawSize.height(), raw,
                raw > 0 ? safe / raw : 0.0);
    std::printf("6000 x 6000 PNG: %s, peak grows %.1f MiB (limit 4)\n",
                refused ? "refused" : "DECODED", oversize);
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    const bool ok = rawSize == QSize(12000, 12000) && safe <= raw / 4 && refused && oversize <= 4;
    return ok ? 0 : 1;
}
