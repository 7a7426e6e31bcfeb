// The operator's commands beside serving. Each opens the store on its own
// connection, so servers may keep running on it; their cached boards follow
// the store's own change mark.
#pragma once

#include "scores/options.h"

// Runs options.command ("remove-player" or "export"); the exit status.
int RunCommand(const Options& options);
