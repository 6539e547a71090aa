// The program asked to end from outside (a signal): everything that runs is
// stopped as the user would stop it, and nothing temporary is left behind.
#include "ui/mainwindow/mainframe.h"

#include "engine/files/privatetempfolder.h"
#include "ui/mainwindow/sampletry.h"

void MainFrame::StopForExit(bool force)
{
    if (m_jobs)
        m_jobs->StopForExit(force);
    if (m_try && m_try->IsRunning())
        m_try->Stop();
}

bool MainFrame::IsWindingDown() const
{
    return (m_jobs && m_jobs->IsWindingDown()) || (m_try && m_try->IsRunning());
}

void MainFrame::ReleaseForExit()
{
    // A job that still runs is ended with its runs; their temporary
    // outputs go, as do a join's list and Try's samples with their folders.
    if (m_jobs)
        m_jobs->ReleaseJob();
    m_try.reset();
    m_tryFolders.clear();
}
