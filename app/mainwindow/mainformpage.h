#pragma once

#include "im.h"

// The view the front end's main form shows the school's page in: one of the application's web
// widgets, so that its page calls and links reach the command bus. It is made with its web view
// ready, so that the page loads at once when asked.
IM::PageView mainFormPageView();
