#pragma once

namespace kivqplayer {

// A web widget's score, copied by value between the widget item, the runtime element, the
// courseware's score table and the learning records.
struct WidgetScore
{
    int total = 0;
    int correct = 0;
    // Correct at the first try.
    int fcorrect = 0;
    bool done = false;

    // Adds the counts; done stays.
    WidgetScore &operator+=(const WidgetScore &other)
    {
        total += other.total;
        correct += other.correct;
        fcorrect += other.fcorrect;
        return *this;
    }
};

} // namespace kivqplayer
