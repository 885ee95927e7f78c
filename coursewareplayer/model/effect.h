#pragma once

#include "point.h"
#include "pooled.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv {

// One animation effect of an element. type: the Class. action: the Kind. purpose: the
// Purpose.
class Effect : public Pooled
{
public:
    // The classes of effect (type), numbered as the courseware files number them.
    enum Class : std::int32_t {
        Enter = 0,
        Exit = 1,
        Emphasis = 2,
    };
    // What starts an effect (purpose): its startTime on the page's time line, or an effect
    // action of a trigger.
    enum Purpose : std::int32_t {
        Timeline = 0,
        Triggered = 1,
    };
    // The kinds of effect (action), numbered as the courseware files number them. "In" kinds
    // are those of the enter class; their counterparts of the other classes are "Out".
    enum Kind : std::int32_t {
        Unset = -1,
        None = 0,
        FadeIn = 1,
        FadeInAtOnce = 2, // zero duration
        WipeIn = 3,
        ZoomIn = 4,
        Typewriter = 5,
        TextFill = 6,
        Spark = 7,
        Rotation = 8,
        Move = 9,
        TextColourChange = 10,
        TextUnderline = 11,
        TextHighlight = 12,
        TextBold = 13,
        TextStrikeOut = 14,
        TextItalic = 15,
        FadeOut = 16,
        FadeOutAtOnce = 17, // zero duration
        ZoomOut = 18,
    };

    // An id of 0 takes a generated one.
    explicit Effect(int id = 0);
    virtual ~Effect() = default;
    Effect(const Effect &) = default;
    Effect &operator=(const Effect &) = default;

    static int GenNewId();

    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    // (0, 0) when the index is out of range.
    Point GetPointAt(int index) const;
    // With moveType 1, a path that starts empty gets the origin first.
    Point AppendPoint(const Point &point);
    Point AppendPoint(int x, int y) { return AppendPoint(Point { x, y }); }
    void SetPoint(int index, const Point &point);
    bool RemovePointAt(int index);
    void ClearPoints() { m_points.clear(); }

    int GetControlPointCount() const { return static_cast<int>(m_controlPoints.size()); }
    Point GetControlPointAt(int index) const;
    Point AppendControlPoint(const Point &point);
    Point AppendControlPoint(int x, int y) { return AppendControlPoint(Point { x, y }); }
    void SetControlPoint(int index, const Point &point);
    bool RemoveControlPointAt(int index);
    void ClearControlPoints() { m_controlPoints.clear(); }

    // duration, doubled when reversed, times repeatCount + 1; saturating.
    std::int64_t GetTotalDuration() const;

    int type = Enter;
    int action = Unset;
    int groupId = 0;
    int id;
    int pptOrder = 0;
    int duration = 0;
    int textTypeMode = 0;
    int startLetter = 0;
    // The document stores the length endLetter - startLetter.
    int endLetter = 0;
    // Applies when useHoldTime is set.
    int holdTime = -1;
    std::int64_t startTime = -1;
    std::string direction;
    std::string res;
    std::string name;
    std::string textBgColor;
    std::string textColorChanged;
    int repeatCount = 0;
    bool useHoldTime = false;
    int purpose = Timeline;
    // 0 a path of points, 1 custom points from the origin, 2 custom points with control points.
    int moveType = 0;
    bool isReverse = false;
    int rotation = 360;
    int usedTime = 0;
    bool isRepeatSound = false;
    int easingCurve = 0;
    int beginPosType = 0;
    int endPosType = 0;

private:
    std::vector<Point> m_points;
    std::vector<Point> m_controlPoints;
};

} // namespace kiv
