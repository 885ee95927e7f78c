/*
 * Accepts the handler and drops it, so it is never called.
 */
#include "dockreopen.h"

void installDockReopenHandler(const std::function<void()> &) { }
