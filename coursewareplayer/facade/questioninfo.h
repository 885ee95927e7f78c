#pragma once

namespace kivqplayer {

// The web-widget exercises of the open courseware, summed: questions, those answered
// correctly, and the rate of the two (0 when either count is 0).
struct QuestionInfo
{
    int count = 0;
    int correct = 0;
    double rate = 0;
};

} // namespace kivqplayer
