#pragma once

// Every element kind of the document model, for the tables that give each kind its class in
// the layers above, keyed by the kind's kType.
#include "elementaudio.h"
#include "elementblankfillingexercise.h"
#include "elementcheckbox.h"
#include "elementchoiceexercise.h"
#include "elementdynamicpanel.h"
#include "elementgroup.h"
#include "elementinputtext.h"
#include "elementoralcontrol.h"
#include "elementpic.h"
#include "elementradiobutton.h"
#include "elementsummarycontrol.h"
#include "elementtable.h"
#include "elementtext.h"
#include "elementvideo.h"
#include "elementwhiteboard.h"
#include "elementwidget.h"
#include "linekinds.h"
#include "shapekinds.h"
