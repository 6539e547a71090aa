/*
 * Fills in the names and notices once and makes the object under construction the one that
 * Current() hands out until it is destroyed.
 */
#include "ui/app/identity.h"

#include <wx/debug.h>
#include <wx/translation.h>

AppIdentity* AppIdentity::ms_current = nullptr;

AppIdentity::AppIdentity()
    : m_name("Quorvid"),
      m_vendor("Brindlecot Software"),
      m_nameVersion("Quorvid 2.0"),
      m_rightsNotice(_("Copyright (c) 2026 Brindlecot Software. All rights reserved.")),
      m_licence(_("Quorvid is free to use. FFmpeg is a trademark of Fabrice Bellard;\n"
                  "Quorvid runs the ffmpeg program installed on this computer."))
{
    ms_current = this;
}

AppIdentity::~AppIdentity()
{
    // A later instance may have taken the pointer over; only the registered one clears it.
    if (ms_current == this)
        ms_current = nullptr;
}

AppIdentity& AppIdentity::Current()
{
    wxASSERT_MSG(ms_current, "no application identity yet");
    return *ms_current;
}
