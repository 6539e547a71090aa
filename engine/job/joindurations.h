#ifndef QUORVID_JOINDURATIONS_H
#define QUORVID_JOINDURATIONS_H

#include "engine/ffmpeg/ffmpegprogress.h"

#include <wx/arrstr.h>

// Before a join starts: each input's duration that `estimator` does not
// know yet (step `step`, input i is `inputs[i]`) is read from the file's
// header by the media reader, so the join shows how far it is and how
// long it has left (ffmpeg names only the first input's duration). Returns how many it learnt.
size_t FillJoinDurations(BatchEstimator& estimator, size_t step, const wxArrayString& inputs);

#endif
