#pragma once

namespace kivparser {

// The two forms of courseware XML. The player form is what the player loads; the editor form
// keeps everything the model holds.
enum class Dialect { Player, Editor };

} // namespace kivparser
