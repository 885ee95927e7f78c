#pragma once

#include <QString>

namespace qcorvane {

// The style the host gives the eye-guard mask in the environment variable "GLOABLE_MASK_STYLE";
// empty when unset.
QString eyeGuardMaskStyle();
// Whether that style asks for a mask at all: its background colour is not fully transparent.
bool eyeGuardMaskWanted(const QString &style);

} // namespace qcorvane
