// Where a window opens: its own size where the screen's free area has room for it and a
// frame, less where it has not, and always in the middle of that area, wherever it lies.
#include "windowplace.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *name;
    QSize wanted;
    QRect free;
    QRect placed;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

class WindowPlace : public testing::TestWithParam<Case>
{
};

TEST_P(WindowPlace, FitsAndIsCentred)
{
    const QRect placed = kivcommon::windowPlace(GetParam().wanted, GetParam().free);
    EXPECT_EQ(placed, GetParam().placed);
    EXPECT_TRUE(GetParam().free.contains(placed));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowPlace,
    testing::Values(Case { "roomy", QSize(1280, 800), QRect(0, 0, 1920, 1080),
                           QRect(320, 140, 1280, 800) },
                    Case { "too low for the frame", QSize(1280, 800), QRect(0, 0, 1366, 768),
                           QRect(43, 38, 1280, 691) },
                    Case { "too narrow and too low", QSize(1280, 800), QRect(0, 0, 1280, 800),
                           QRect(38, 40, 1203, 720) },
                    Case { "below a top panel", QSize(960, 640), QRect(0, 32, 1280, 992),
                           QRect(160, 208, 960, 640) },
                    Case { "a second screen", QSize(960, 640), QRect(1920, 0, 1366, 768),
                           QRect(2123, 64, 960, 640) }));

} // namespace
