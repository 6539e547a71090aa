#ifndef QUORVID_HARDWAREPRESETS_H
#define QUORVID_HARDWAREPRESETS_H

// The hardware encoders' presets as the switches box offers them, and the
// About box's section about them, from what the probe found: those that
// work are offered, the others shown with ffmpeg's reason and not usable.

#include "engine/ffmpeg/encodercache.h"
#include "engine/settings/presets.h"

#include <wx/string.h>

#include <vector>

struct HardwarePresetOffer
{
    NamedPreset preset;
    // Why it cannot be used here, in ffmpeg's words; empty when it can.
    wxString unavailable;
    const char* family = "";
};

// Every hardware preset on every device the report names, in the table's
// order. `report` null: the probe has not ended, and each is being checked.
std::vector<HardwarePresetOffer> HardwarePresetOffers(const EncoderReport* report);

// What the drop-down shows for an offer: PresetLabel, or for one that
// cannot be used "Name \u2014 unavailable: reason".
wxString HardwareOfferLabel(const HardwarePresetOffer& offer);

// The About box's "Hardware encoders" section: a heading, then a line per
// preset and device, "Name: available" or "Name: <ffmpeg's words>".
wxString HardwareEncodersSection(const EncoderReport* report);

#endif
