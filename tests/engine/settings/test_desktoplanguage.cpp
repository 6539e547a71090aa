// The program's texts in the desktop's language, read from real compiled
// catalogs in an install-like tree.

#include "engine/settings/desktoplanguage.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// UTF-8 copies, so that folder lists compare with plain literals and print readably when a test
// fails.
std::vector<std::string> V(const wxArrayString& array)
{
    std::vector<std::string> items;
    for (const wxString& item : array)
        items.push_back(item.utf8_string());
    return items;
}

// Sets the locale variables for one case and puts the process back after.
class LanguageEnvironment
{
public:
    // A null language leaves LANGUAGE unset, while lcAll must be a real string. All four variables
    // are cleared first, so nothing from the tester's own desktop decides a case.
    LanguageEnvironment(const char* language, const char* lcAll)
    {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        {
            const char* value = std::getenv(name);
            // The value is copied because getenv's pointer may not survive the setenv and unsetenv
            // calls that follow. The flag tells a variable that was unset from one that was empty.
            m_saved.push_back({name, value ? value : "", value != nullptr});
            unsetenv(name);
        }
        if (language)
            setenv("LANGUAGE", language, 1);
        setenv("LC_ALL", lcAll, 1);
        // LC_ALL wins over LANG, whatever LANG says.
        setenv("LANG", "de_DE.UTF-8", 1);
    }
    // Translations are dropped before the variables go back, so the next case starts with none
    // from this one.
    ~LanguageEnvironment()
    {
        StopUsingTranslations();
        for (const Saved& saved : m_saved)
        {
            if (saved.set)
                setenv(saved.name, saved.value.c_str(), 1);
            else
                unsetenv(saved.name);
        }
        // This has to come after the loop: an empty name makes setlocale read the environment,
        // which must hold the old values again.
        std::setlocale(LC_ALL, "");
    }

private:
    struct Saved
    {
        // Points at one of the constructor's string literals, so it needs no copy.
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> m_saved;
};

// <dir>/bin/quorvid with the build's catalogs in <dir>/share/locale.
std::string InstallLikeTree(const TempDir& dir)
{
    // Only German and French get a catalog, which the cases below rely on when they ask for
    // Spanish or English. The program file itself is not created; its path is only returned for
    // finding the catalogs.
    for (const char* language : {"de", "fr"})
    {
        const wxString folder = wxString::FromUTF8(dir / "share/locale/") + language + "/LC_MESSAGES";
        EXPECT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        EXPECT_TRUE(wxCopyFile(wxString(QUORVID_BUILD_LOCALE_DIR "/") + language + "/LC_MESSAGES/quorvid.mo",
                               folder + "/quorvid.mo"));
    }
    return dir / "bin/quorvid";
}

// Zero is asked for as well as one because the plural rules differ there: German says "0 Dateien"
// but French uses the singular, "0 fichier".
struct LanguageCase
{
    const char* language;  // LANGUAGE, or none
    const char* lcAll;
    const char* complete;  // "Execution complete."
    const char* oneFile;   // wxPLURAL("%i file", "%i files", 1)
    const char* noFiles;   // the same for 0
    const char* cancel;    // wx's own "Cancel"
};
}  // namespace

TEST(DesktopLanguage, CatalogFoldersBesideTheProgramAndUnderItsPrefix)
{
    const std::string wxShare = std::string(wxGetInstallPrefix().utf8_str()) + "/share/locale";
    // A program outside a bin folder gets only the locale folder beside it, then wx's own.
    EXPECT_EQ(V(CatalogFoldersFor("/work/build/quorvid")),
              (std::vector<std::string>{"/work/build/locale", wxShare}));
    // Only the last "/bin/quorvid" counts as the program's place. The same words earlier in the
    // path, here in a folder with a blank in its name, must not be taken for it.
    EXPECT_EQ(V(CatalogFoldersFor("/opt/bin/quorvid test/bin/quorvid")),
              (std::vector<std::string>{"/opt/bin/quorvid test/bin/locale", "/opt/bin/quorvid test/share/locale",
                                        wxShare}));
    // wx's own folder is searched once.
    const std::vector<std::string> usr = V(CatalogFoldersFor(wxGetInstallPrefix() + "/bin/quorvid"));
    // Here the share/locale under the program's prefix and wx's own folder are the same path, so
    // simply adding both would give 2.
    EXPECT_EQ(std::count(usr.begin(), usr.end(), wxShare), 1);
}

TEST(DesktopLanguage, TextsFollowTheLocaleWithTheirPluralRules)
{
    TempDir dir;
    const std::string program = InstallLikeTree(dir);
    // In "fr_CA:fr:de" the plain French catalog serves, and in "es:de" the missing Spanish one
    // lets German through. "en_GB:de" stays English although no English catalog was copied: the
    // texts in the source are English already, so the search must not go on to German.
    const LanguageCase cases[] = {
        {nullptr, "de_DE.UTF-8", "Ausführung abgeschlossen.", "%i Datei", "%i Dateien", "Abbrechen"},
        {nullptr, "fr_FR.UTF-8", "Exécution terminée.", "%i fichier", "%i fichier", "Annuler"},
        {nullptr, "en_US.UTF-8", "Execution complete.", "%i file", "%i files", "Cancel"},
        // The desktop's list of languages comes first, as for gettext...
        {"fr_CA:fr:de", "de_DE.UTF-8", "Exécution terminée.", "%i fichier", "%i fichier", "Annuler"},
        {"es:de", "fr_FR.UTF-8", "Ausführung abgeschlossen.", "%i Datei", "%i Dateien", "Abbrechen"},
        {"en_GB:de", "de_DE.UTF-8", "Execution complete.", "%i file", "%i files", "Cancel"},
        // ...except under the C locale, where it does not count.
        {nullptr, "C.UTF-8", "Execution complete.", "%i file", "%i files", "Cancel"},
        {"de", "C.UTF-8", "Execution complete.", "%i file", "%i files", "Cancel"},
    };
    for (const LanguageCase& c : cases)
    {
        // Must be set up before UseDesktopLanguage, which is to see this case's variables. It is
        // destroyed at the end of each round, so no case inherits the previous one's language.
        LanguageEnvironment environment(c.language, c.lcAll);
        UseDesktopLanguage(wxString::FromUTF8(program));
        SCOPED_TRACE(std::string(c.language ? c.language : "-") + " " + c.lcAll);
        EXPECT_EQ(_("Execution complete.").utf8_string(), c.complete);
        EXPECT_EQ(wxPLURAL("%i file", "%i files", 1).utf8_string(), c.oneFile);
        EXPECT_EQ(wxPLURAL("%i file", "%i files", 0).utf8_string(), c.noFiles);
        // This text comes from wx's own catalog, named by its domain, and not from the two copied
        // above. It shows that wx's dialogs change language together with the program's texts.
        EXPECT_EQ(wxGetTranslation("Cancel", "wxstd-3.2").utf8_string(), c.cancel);
    }
}
