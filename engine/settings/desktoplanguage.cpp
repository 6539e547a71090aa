#include "engine/settings/desktoplanguage.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/translation.h>
#include <wx/uilocale.h>
#include <wx/arrstr.h>
#include <wx/utils.h>

#include <utility>
#include <vector>

const char kCatalogDomain[] = "quorvid";

namespace
{
wxString CatalogPath(const wxString& folder, const wxString& language, const wxString& domain)
{
    return folder + "/" + language + "/LC_MESSAGES/" + domain + ".mo";
}

// Finds catalogs in a fixed list of folders. wx's own file loader asks
// wxStandardPaths, which needs the application object, and the help text
// is translated before that exists.
class CatalogFolders : public wxTranslationsLoader
{
public:
    explicit CatalogFolders(const wxArrayString& folders) : m_folders(folders) {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override
    {
        for (const wxString& folder : m_folders)
        {
            const wxString path = CatalogPath(folder, language, domain);
            if (wxFileName::FileExists(path))
                return wxMsgCatalog::CreateFromFile(path, domain);
        }
        return nullptr;
    }

    wxArrayString GetAvailableTranslations(const wxString& domain) const override
    {
        wxArrayString languages;
        for (const auto& folder : Listing())
            for (const wxString& language : folder.second)
                if (languages.Index(language) == wxNOT_FOUND &&
                    wxFileName::FileExists(CatalogPath(folder.first, language, domain)))
                    languages.push_back(language);
        return languages;
    }

private:
    using FolderListing = std::vector<std::pair<wxString, wxArrayString>>;

    // Each folder's language folders, read once: wx asks once per domain,
    // and /usr/share/locale holds a couple of hundred of them.
    const FolderListing& Listing() const
    {
        if (m_listing.empty())
            for (const wxString& folder : m_folders)
            {
                wxArrayString languages;
                wxDir dir;
                if (wxDir::Exists(folder) && dir.Open(folder))
                {
                    wxString language;
                    for (bool more = dir.GetFirst(&language, wxString(), wxDIR_DIRS); more;
                         more = dir.GetNext(&language))
                        languages.push_back(language);
                }
                m_listing.emplace_back(folder, languages);
            }
        return m_listing;
    }

    wxArrayString m_folders;
    mutable FolderListing m_listing;
};

const char kTextsLanguage[] = "en_US";  // the texts' own: no catalog needed

bool IsCLocale(const wxString& locale)
{
    return locale.empty() || locale == "C" || locale.StartsWith("C.") || locale == "POSIX";
}

// The language to use where wx 3.2 would choose otherwise than gettext:
// under the "C" locale (LC_ALL=C.UTF-8 wins over LANG) the texts stay
// English, and the GNU "LANGUAGE" list (e.g. "fr_CA:fr:en") comes before
// the locale, its first language with a catalog winning. Empty: the
// locale's own language, as wx finds it.
wxString LanguageAsGettextWould(const wxTranslationsLoader& catalogs)
{
    wxString messagesLocale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (wxGetEnv(name, &messagesLocale) && !messagesLocale.empty())
            break;
    if (IsCLocale(messagesLocale))
        return kTextsLanguage;
    wxString list;
    if (!wxGetEnv("LANGUAGE", &list))
        return wxString();
    const wxArrayString available = catalogs.GetAvailableTranslations(kCatalogDomain);
    for (const wxString& wanted : wxSplit(list, ':', '\0'))
    {
        if (wanted.StartsWith("en"))
            return kTextsLanguage;
        if (available.Index(wanted) != wxNOT_FOUND)
            return wanted;
        const wxString base = wanted.BeforeFirst('_');
        if (available.Index(base) != wxNOT_FOUND)
            return base;
    }
    return wxString();
}

void AddOnce(wxArrayString& folders, const wxString& folder)
{
    if (!folder.empty() && folders.Index(folder) == wxNOT_FOUND)
        folders.push_back(folder);
}
}  // namespace

wxArrayString CatalogFoldersFor(const wxString& exePath)
{
    wxArrayString folders;
    const wxFileName exe(exePath);
    AddOnce(folders, exe.GetPath() + "/locale");
    const size_t bin = exePath.rfind("/bin/");
    if (bin != wxString::npos)
        AddOnce(folders, exePath.Left(bin) + "/share/locale");
    AddOnce(folders, wxString(wxGetInstallPrefix()) + "/share/locale");
    return folders;
}

void UseDesktopLanguage(const wxString& exePath)
{
    wxUILocale::UseDefault();
    auto* translations = new wxTranslations;
    auto* loader = new CatalogFolders(CatalogFoldersFor(exePath));
    const wxString chosen = LanguageAsGettextWould(*loader);
    translations->SetLoader(loader);
    if (!chosen.empty())
        translations->SetLanguage(chosen);
    wxTranslations::Set(translations);
    // The texts' own language has no catalog to look for, and looking
    // lists every language folder of the system once per catalog.
    if (chosen == kTextsLanguage)
        return;
    translations->AddStdCatalog();
    translations->AddCatalog(kCatalogDomain);
}

void StopUsingTranslations()
{
    wxTranslations::Set(nullptr);
}
