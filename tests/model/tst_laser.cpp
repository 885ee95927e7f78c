/*
 * Checks which pointer position a set of recorded strokes yields for a given time. Strokes are
 * added first and become searchable only when ResetLaserTime indexes them against the pages of a
 * PageManager; GetLaserPosition then answers from that index. The fixture supplies two pages and
 * an empty laser manager for each test. The point (-1000, -1000) is the answer when no stroke
 * applies.
 */
#include "model/lasermanager.h"
#include "model/page.h"
#include "model/pagemanager.h"

#include <gtest/gtest.h>

#include <limits>

using kiv::LaserManager;
using kiv::PageManager;
using kiv::PointF;

namespace {

// Sample i lies at (base + i, base + i), so a returned position reveals the sample's number, and a
// different base tells two strokes apart.
LaserManager::LaserData Stroke(std::int64_t start, int pageIndex, int samples, double base = 0)
{
    LaserManager::LaserData stroke;
    stroke.start = start;
    stroke.pageIndex = pageIndex;
    for (int i = 0; i < samples; ++i)
        stroke.samples.push_back({ base + i, base + i });
    return stroke;
}

class LaserTest : public testing::Test
{
protected:
    LaserTest()
    {
        // Nothing but the store holds these pages, so auto-release stays off until both exist. It
        // is on again before a test body starts, so indexing is tested with releasing enabled.
        m_pages.SetAutoRelease(false);
        for (int id : { 1, 2 })
            m_pages.NewPage(id);
        m_pages.SetAutoRelease(true);
    }

    PageManager m_pages { nullptr };
    LaserManager m_laser;
};

struct PositionCase
{
    std::int64_t time;
    PointF position;
};

// Joins the page fixture with the parameter interface alone; TestWithParam would bring in a second
// testing::Test base.
class LaserPositionTest : public LaserTest, public testing::WithParamInterface<PositionCase>
{
};

TEST_P(LaserPositionTest, SampleEverySixteenMillisecondsThenRest)
{
    m_laser.AddLaserNode(Stroke(1000, 0, 3));
    m_laser.ResetLaserTime(&m_pages);
    EXPECT_EQ(m_laser.GetLaserPosition(GetParam().time), GetParam().position);
}

// With a start of 1000, time 1015 gives 15 / 16 = sample 0 and 1016 gives sample 1. From 1032 on
// the last sample, 2, stays in force. The two extreme times guard the subtraction and the sample
// number against overflow.
INSTANTIATE_TEST_SUITE_P(
    Times, LaserPositionTest,
    testing::Values(PositionCase { 999, { -1000, -1000 } }, PositionCase { 1000, { 0, 0 } },
                    PositionCase { 1015, { 0, 0 } }, PositionCase { 1016, { 1, 1 } },
                    PositionCase { 1032, { 2, 2 } }, PositionCase { 50000, { 2, 2 } },
                    PositionCase { std::numeric_limits<std::int64_t>::max(), { 2, 2 } },
                    PositionCase { std::numeric_limits<std::int64_t>::min(), { -1000, -1000 } }));

TEST_F(LaserTest, LaterStrokesTakeOverAtTheirStart)
{
    m_laser.AddLaserNode(Stroke(1000, 0, 100));
    m_laser.AddLaserNode(Stroke(2000, 1, 3, 500));
    m_laser.ResetLaserTime(&m_pages);
    // 990 ms after the start, 990 / 16 gives sample 61. The first stroke has samples until 2600,
    // yet the second takes over at 2000.
    EXPECT_EQ(m_laser.GetLaserPosition(1990), (PointF { 61, 61 }));
    EXPECT_EQ(m_laser.GetLaserPosition(2000), (PointF { 500, 500 }));
}

TEST_F(LaserTest, OfStrokesWithOneStartTheLastAddedAnswers)
{
    m_laser.AddLaserNode(Stroke(1000, 0, 1, 1));
    m_laser.AddLaserNode(Stroke(1000, 1, 1, 2));
    m_laser.ResetLaserTime(&m_pages);
    EXPECT_EQ(m_laser.GetLaserPosition(1000), (PointF { 2, 2 }));
}

TEST_F(LaserTest, OnlyStrokesOfExistingPagesAreIndexed)
{
    // Page indexes count from 0, so with two pages both 2 and -1 name no page. These strokes still
    // count as stored but never enter the index.
    m_laser.AddLaserNode(Stroke(1000, 2, 1));
    m_laser.AddLaserNode(Stroke(3000, -1, 1));
    m_laser.ResetLaserTime(&m_pages);
    EXPECT_EQ(m_laser.GetLaserCount(), 2);
    EXPECT_EQ(m_laser.GetLaserPosition(5000), (PointF { -1000, -1000 }));
    // Indexing without a page store is allowed and leaves no position to find.
    m_laser.ResetLaserTime(nullptr);
    EXPECT_EQ(m_laser.GetLaserPosition(5000), (PointF { -1000, -1000 }));
}

TEST_F(LaserTest, StrokesAddedLaterWaitForTheNextIndexing)
{
    m_laser.AddLaserNode(Stroke(1000, 0, 1, 1));
    m_laser.ResetLaserTime(&m_pages);
    m_laser.AddLaserNode(Stroke(2000, 0, 1, 9));
    // The index still knows only the first stroke, so its resting position is returned although a
    // later stroke has begun.
    EXPECT_EQ(m_laser.GetLaserPosition(2500), (PointF { 1, 1 }));
    m_laser.ResetLaserTime(&m_pages);
    EXPECT_EQ(m_laser.GetLaserPosition(2500), (PointF { 9, 9 }));
}

TEST_F(LaserTest, StrokeWithoutSamplesHasNoPosition)
{
    // The stroke covers time 10 by its start, but there is no sample to rest on.
    m_laser.AddLaserNode(Stroke(0, 0, 0));
    m_laser.ResetLaserTime(&m_pages);
    EXPECT_EQ(m_laser.GetLaserPosition(10), (PointF { -1000, -1000 }));
}

TEST_F(LaserTest, IndexingDropsNoPageAndAttachesNoStrokeElsewhere)
{
    // Both pages are held by the store only and auto-release is on.
    m_laser.AddLaserNode(Stroke(1000, 0, 1, 6));
    m_laser.AddLaserNode(Stroke(2000, 1, 1, 7));
    m_laser.ResetLaserTime(&m_pages);
    EXPECT_EQ(m_pages.GetCount(), 2);
    EXPECT_EQ(m_laser.GetLaserPosition(1000), (PointF { 6, 6 }));
    EXPECT_EQ(m_laser.GetLaserPosition(2000), (PointF { 7, 7 }));
}

TEST_F(LaserTest, PointsOfAPageAreMappedOnce)
{
    LaserManager::LaserData stroke = Stroke(0, 1, 1, 1);
    m_laser.AddLaserNode(stroke);
    m_laser.AddLaserNode(Stroke(100, 0, 1, 1));
    m_laser.ResetLaserTime(&m_pages);
    // The first argument is a page index, not a page id. Each coordinate is scaled and then
    // shifted: 1 * 2 + 10 = 12.
    m_laser.ResetPonits(1, 2, 2, 10, 10);
    EXPECT_EQ(m_laser.GetLaserPosition(0), (PointF { 12, 12 }));
    // A second mapping of the same page is ignored; otherwise the points would be scaled twice.
    m_laser.ResetPonits(1, 3, 3, 0, 0);
    EXPECT_EQ(m_laser.GetLaserPosition(0), (PointF { 12, 12 }));
    EXPECT_EQ(m_laser.GetLaserPosition(100), (PointF { 1, 1 }));
    // The manager maps its own copy, so the caller's stroke keeps its points.
    EXPECT_EQ(stroke.samples[0], (PointF { 1, 1 }));
}

TEST_F(LaserTest, ClearEmptiesResIdStrokesAndIndex)
{
    m_laser.SetResId("track");
    m_laser.AddLaserNode(Stroke(0, 0, 1));
    m_laser.ResetLaserTime(&m_pages);
    m_laser.Clear();
    EXPECT_TRUE(m_laser.GetResId().empty());
    EXPECT_EQ(m_laser.GetLaserCount(), 0);
    EXPECT_EQ(m_laser.GetLaserPosition(0), (PointF { -1000, -1000 }));
}

} // namespace
