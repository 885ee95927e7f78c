// 10,000 repaints of an unchanged word-wrapped ElidedLabel against the same label made to
// recompute its cut text on every paint (its font set again before each), alternated in
// blocks of 1,000 (A B A B ...) in one run. Prints the medians per block; exits non-zero when
// the kept text does not take at most half the recomputing label's time.
#include "elidedlabel.h"

#include "benchfigures.h"

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    ElidedLabel label;
    label.setWordWrap(true);
    label.setText(QStringLiteral("A school day of lessons, notes and questions that does not fit "
                                 "in the few lines this label has room for. ")
                      .repeated(6));
    label.resize(240, 60);
    QImage canvas(label.size(), QImage::Format_ARGB32_Premultiplied);
    constexpr int kBlocks = 10;
    constexpr int kPaints = 1000;
    std::vector<double> kept, recomputed;
    for (int block = 0; block < 2 * kBlocks; ++block) {
        const bool recompute = block % 2 == 1;
        const std::int64_t start = benchfigures::nowNs();
        for (int i = 0; i < kPaints; ++i) {
            if (recompute)
                label.setFont(label.font());
            label.render(&canvas);
        }
        const double ms = (benchfigures::nowNs() - start) / 1e6;
        (recompute ? recomputed : kept).push_back(ms);
    }
    const auto keptFigure = benchfigures::spread(kept);
    const auto recomputedFigure = benchfigures::spread(recomputed);
    std::printf("kept cut text: %s per %d paints\n",
                benchfigures::describe(keptFigure, "ms", 2).c_str(), kPaints);
    std::printf("recomputed every paint: %s per %d paints\n",
                benchfigures::describe(recomputedFigure, "ms", 2).c_str(), kPaints);
    const double ratio = keptFigure.median / recomputedFigure.median;
    std::printf("ratio %.3f (limit 0.5); cut text %s\n", ratio,
                label.elidedText().isEmpty() ? "EMPTY" : "present");
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    return ratio <= 0.5 && !label.elidedText().isEmpty() ? 0 : 1;
}
