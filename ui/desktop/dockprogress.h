#ifndef QUORVID_DOCKPROGRESS_H
#define QUORVID_DOCKPROGRESS_H

#include <string>

typedef struct _GAsyncResult GAsyncResult;
typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GObject GObject;

// A batch's progress on the dock's icon for the program's desktop entry:
// the fraction done and the count of files left, as Unity's LauncherEntry
// signal, which the docks of Ubuntu, KDE and others show (elsewhere
// nobody listens, and nothing happens). Only a change is sent; the bus is
// reached without waiting, and what was asked meanwhile goes once it is.
class DockProgress
{
public:
    // The program's own desktop entry.
    static constexpr const char* kDesktopEntry = "com.brindlecot.Quorvid.desktop";

    // `desktopEntry`: the entry's file name, as kDesktopEntry.
    explicit DockProgress(const std::string& desktopEntry);
    // Clears what the dock shows.
    ~DockProgress();
    DockProgress(const DockProgress&) = delete;
    DockProgress& operator=(const DockProgress&) = delete;

    // `fraction` 0..1 (shown in whole per cent steps); `filesLeft` >= 0.
    void Show(double fraction, int filesLeft);
    // The dock shows no progress and no count.
    void Clear();

private:
    struct State
    {
        bool visible = false;
        int permille = 0;
        int left = 0;
        bool operator==(const State& o) const
        {
            return visible == o.visible && permille == o.permille && left == o.left;
        }
    };
    void Send();
    static void OnBus(GObject* source, GAsyncResult* result, void* self);

    std::string m_appUri;
    std::string m_path;
    GCancellable* m_cancellable;
    GDBusConnection* m_connection = nullptr;
    State m_wanted;
    State m_sent;
    bool m_anySent = false;
};

#endif
