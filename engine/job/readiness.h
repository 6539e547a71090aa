#ifndef QUORVID_READINESS_H
#define QUORVID_READINESS_H

// Whether the settings make a job that can start, and if not, what the
// user has to do first, in one sentence: Execute and Create Batch File
// stay disabled with that sentence beside them.

#include "engine/job/job.h"

#include <wx/string.h>

// The first thing missing or wrong, in the order the window asks for
// them (inputs, output folder, output, switches, times); empty when a job
// can start.
wxString WhyNotReady(const JobSettings& settings);

#endif
