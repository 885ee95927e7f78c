/*
 * Checks the audio, video and whiteboard elements: their initial values, the resources they report
 * and what a clone takes over. Audio and video clones carry their settings along, while a
 * whiteboard clone leaves the drawing behind and starts unloaded. The whiteboard tests also follow
 * strokes from being added under a draw time to having their points mapped once.
 */
#include "model/elementaudio.h"
#include "model/elementvideo.h"
#include "model/elementwhiteboard.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kiv;

namespace {

TEST(ElementAudio, DefaultsResourcesAndClone)
{
    ElementAudio audio(1, nullptr);
    EXPECT_EQ(audio.GetModeType(), 0);
    EXPECT_FALSE(audio.IsAutoFlip());
    EXPECT_TRUE(audio.resId.empty());
    EXPECT_EQ(audio.duration, -1);
    audio.resId = "sound";
    audio.duration = 3000;
    audio.SetModeType(1);
    // Mapping has no effect on the sound itself: resId keeps its name even though it matches the
    // old one.
    audio.MapNewResource("sound", "other");
    EXPECT_EQ(audio.resId, "sound");
    EXPECT_TRUE(audio.IsResourceUsed("sound"));
    std::set<std::string> resources;
    audio.GetResourceList(resources);
    EXPECT_EQ(resources, std::set<std::string> { "sound" });
    // Clone hands over a new object through a more general pointer; the caller casts it and must
    // delete it, which unique_ptr does here.
    const std::unique_ptr<ElementAudio> clone(static_cast<ElementAudio *>(audio.Clone()));
    EXPECT_EQ(clone->resId, "sound");
    EXPECT_EQ(clone->duration, 3000);
    EXPECT_EQ(clone->GetModeType(), 1);
}

TEST(ElementVideo, DefaultsResourcesAndClone)
{
    ElementVideo video(1, nullptr);
    EXPECT_EQ(video.GetAutoPlayTime(), "00:00.000");
    EXPECT_FALSE(video.IsAutoFlip() || video.IsAutoPlay() || video.converted);
    EXPECT_TRUE(video.resId.empty() && video.snapshot.empty());
    EXPECT_EQ(video.duration, -1);

    video.resId = "clip";
    std::set<std::string> onlyClip;
    video.GetResourceList(onlyClip);
    // Without a snapshot, the clip is the only entry.
    EXPECT_EQ(onlyClip, std::set<std::string> { "clip" });

    // Snapshot and clip share one name on purpose: mapping that name changes the snapshot and
    // leaves resId alone, so the two fields can be told apart afterwards.
    video.snapshot = "clip";
    video.MapNewResource("clip", "poster");
    EXPECT_EQ(video.resId, "clip");
    EXPECT_EQ(video.snapshot, "poster");
    EXPECT_TRUE(video.IsResourceUsed("clip"));
    EXPECT_TRUE(video.IsResourceUsed("poster"));
    std::set<std::string> both;
    video.GetResourceList(both);
    EXPECT_EQ(both, (std::set<std::string> { "clip", "poster" }));

    video.SetAutoPlay(true);
    video.SetAutoPlayTime("00:03.000");
    video.converted = true;
    const std::unique_ptr<ElementVideo> clone(static_cast<ElementVideo *>(video.Clone()));
    EXPECT_TRUE(clone->IsAutoPlay());
    EXPECT_EQ(clone->GetAutoPlayTime(), "00:03.000");
    EXPECT_TRUE(clone->converted);
    EXPECT_EQ(clone->snapshot, "poster");
}

// Carries one pressure next to its one point, so a test can see that mapping moves points and
// leaves pressures as they are.
WhiteData Stroke(double x, double y)
{
    WhiteData stroke;
    stroke.kind = 2;
    stroke.points.push_back({ x, y });
    stroke.pressures.push_back(0.5);
    return stroke;
}

TEST(WhiteData, DefaultsTheStageReads)
{
    const WhiteData data;
    EXPECT_EQ(data.canvasScale, 1.0);
    EXPECT_EQ(data.brushSize, 3.0);
    EXPECT_EQ(data.fontSize, 0.0);
    EXPECT_EQ(data.ratio, 0.0);
    EXPECT_EQ(data.fontRatio, 0.0);
}

TEST(ElementWhiteBoard, NodesByDrawTimeInOrderOfAdding)
{
    ElementWhiteBoard board(1, nullptr);
    board.AddNode(500, Stroke(1, 1));
    board.AddNode(500, Stroke(2, 2));
    board.AddNode(100, Stroke(3, 3));
    // Three strokes make two entries because two share time 500. Entries are ordered by time,
    // whatever the order of adding, while strokes under one time keep the order in which they
    // came.
    ASSERT_EQ(board.nodes.size(), 2u);
    EXPECT_EQ(board.nodes.begin()->first, 100);
    const std::vector<WhiteData> &late = board.nodes.at(500);
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[0].points[0].x, 1);
    EXPECT_EQ(late[1].points[0].x, 2);
}

TEST(ElementWhiteBoard, PointsAreMappedOnceAfterLoading)
{
    ElementWhiteBoard board(1, nullptr);
    // Mapping a board without strokes must not set the flag, or the real mapping after loading
    // would be skipped.
    board.ResetPonits(5, 5, 5, 5);
    EXPECT_FALSE(board.pointsReset);
    board.AddNode(0, Stroke(1, 1));
    board.ResetPonits(2, 3, 10, 20);
    // Ignored, because the points are already mapped. The stroke at (1, 1) stays at 1 * 2 + 10 =
    // 12 and 1 * 3 + 20 = 23.
    board.ResetPonits(7, 7, 7, 7);
    EXPECT_TRUE(board.pointsReset);
    const WhiteData &stroke = board.nodes.at(0).front();
    EXPECT_EQ(stroke.points[0], (PointF { 12, 23 }));
    EXPECT_EQ(stroke.pressures[0], 0.5);
}

TEST(ElementWhiteBoard, ResourcesAndCloneWithoutDrawing)
{
    ElementWhiteBoard board(4, nullptr);
    std::set<std::string> empty;
    board.GetResourceList(empty);
    EXPECT_EQ(empty, std::set<std::string> { "" });
    board.SetResId("drawing");
    EXPECT_TRUE(board.IsResourceUsed("drawing"));
    board.AddNode(0, Stroke(1, 1));
    board.loaded = true;
    // Sets pointsReset, so the clone's cleared flag below is a real difference from its source.
    board.ResetPonits(1, 1, 0, 0);
    const std::unique_ptr<ElementWhiteBoard> clone(static_cast<ElementWhiteBoard *>(board.Clone()));
    EXPECT_EQ(clone->id, 4);
    EXPECT_EQ(clone->resId, "drawing");
    // The clone has no strokes, so its loaded and pointsReset flags must be false too; copied
    // flags would claim work that was never done on it.
    EXPECT_TRUE(clone->nodes.empty());
    EXPECT_FALSE(clone->loaded || clone->pointsReset);
}

} // namespace
