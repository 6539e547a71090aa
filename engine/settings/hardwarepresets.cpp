/*
 * Pairs the table of hardware presets with the probe's report and words the result for the
 * drop-down and the About box. Each preset gets one offer per report state carrying its id, so
 * none when the report has no such state, and a single placeholder while there is no report. Both
 * wording functions take an empty `unavailable` to mean usable.
 */
#include "engine/settings/hardwarepresets.h"

#include "engine/ffmpeg/hardwareencoders.h"

#include <wx/filename.h>
#include <wx/intl.h>

namespace
{
// With more than one render node, each preset names the one it uses.
wxString NameOn(const HardwarePreset& preset, const wxString& device, size_t devices)
{
    const wxString name = wxGetTranslation(wxString::FromUTF8(preset.name));
    if (devices < 2 || device.empty())
        return name;
    // Only the last part of the device path is shown: "/dev/dri/renderD128" becomes "renderD128".
    return wxString::Format(_("%s on %s"), name, wxFileName(device).GetFullName());
}

// Counts the states of unusable devices too, so a preset that works on one of two nodes still
// names its node.
size_t DevicesOf(const EncoderReport& report, const HardwarePreset& preset)
{
    size_t count = 0;
    for (const EncoderState& state : report.states)
        count += state.preset == preset.id;
    return count;
}
}

std::vector<HardwarePresetOffer> HardwarePresetOffers(const EncoderReport* report)
{
    std::vector<HardwarePresetOffer> offers;
    for (const HardwareFamily& family : HardwareFamilies())
        for (const HardwarePreset& preset : family.presets)
        {
            if (!report)
            {
                const wxString device = family.devices == DeviceKind::RenderNode ? kDefaultRenderNode : "";
                // The count of 1 keeps the device out of the name, as the number of devices is not
                // known before the report.
                offers.push_back({{NameOn(preset, device, 1), HardwareSwitches(preset, device)},
                                  _("still being checked"), family.name});
                continue;
            }
            const size_t devices = DevicesOf(*report, preset);
            for (const EncoderState& state : report->states)
                if (state.preset == preset.id)
                    offers.push_back({{NameOn(preset, state.device, devices), HardwareSwitches(preset, state.device)},
                                      state.available ? wxString() : state.reason, family.name});
        }
    return offers;
}

wxString HardwareOfferLabel(const HardwarePresetOffer& offer)
{
    if (offer.unavailable.empty())
        return PresetLabel(offer.preset);
    return offer.preset.name + wxString::FromUTF8(" \u2014 ") +
           wxString::Format(_("unavailable: %s"), offer.unavailable);
}

wxString HardwareEncodersSection(const EncoderReport* report)
{
    wxString text = _("Hardware encoders");
    // Returns early because HardwarePresetOffers would otherwise give a placeholder line for each
    // preset.
    if (!report)
        return text + "\n" + _("(still being checked)");
    for (const HardwarePresetOffer& offer : HardwarePresetOffers(report))
        text += "\n" + offer.preset.name + ": " + (offer.unavailable.empty() ? _("available") : offer.unavailable);
    return text;
}
