// Natural order of names and paths, as a file manager sorts them in the
// user's language: numbers by value, letters by the locale's collation
// without case, and a total order in which no two different texts are equal.

#include "engine/files/naturalorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
wxString W(const char* s) { return wxString::FromUTF8(s); }

TEST(NaturalOrder, PairsCompareAsPeopleExpect)
{
    struct Case
    {
        const char* first;
        const char* second;
        const char* why;
    };
    // The comparison works in stages. In "a1b" and "a01c" the numbers are equal and b against c
    // decides; in "a01" and "a1" nothing else differs, so the code units do, with '0' before '1'.
    // The numbers of 20 and 21 digits fit no 64-bit integer, so they cannot be compared by
    // converting them.
    const Case cases[] = {
        {"Part 2.mp4", "Part 10.mp4", "digits by value"},
        {"Part 9", "Part 12", "digits by value"},
        {"clip9", "clip10", "digits by value without a blank"},
        {"x2y3", "x2y10", "the second number decides"},
        {"a1b", "a01c", "leading zeros do not count when the rest differs"},
        {"a01", "a1", "equal values: code units decide, '0' before '1'"},
        {"a1", "a001x", "longer text with the same number comes later"},
        {"99999999999999999999", "100000000000000000000", "numbers longer than any integer type"},
        {"intro.mp4", "Part 1.mp4", "letters without case: i before p"},
        {"a.mp4", "B.mp4", "letters without case: a before B"},
        {"A.mp4", "a.mp4", "same apart from case: capital first by code unit"},
        {"Ärger", "ärger", "capital first for non-ASCII letters too"},
        {"ärger", "Zebra", "a with diaeresis among the a's, before z"},
        {"École 1.mp4", "Ecole 2.mp4", "the accent counts only after the base letters and numbers"},
        {"Ecole.mp4", "École.mp4", "otherwise equal: the plain letter first"},
        {"École.mp4", "Zebra.mp4", "É among the E's"},
        {"Émile 2", "émile 10", "non-ASCII case folded, numbers still by value"},
        {"Ωmega 1", "ωmega 2", "Greek capital and small fold together"},
        {"日本 2", "日本 10", "CJK text with numbers"},
        {"file", "file 1", "a prefix comes first"},
        {"track 1.mp3", "track1.mp3", "blank before digit"},
        {"2 b", "10 a", "number first decides before later letters"},
        {"a-b.mp4", "a.mp4", "'-' before '.'"},
        {"/v/a/z.mp4", "/v/a-b/a.mp4", "a folder's files before a sibling folder starting the same"},
        {"/v/Disc 2/b.mp4", "/v/Disc 10/a.mp4", "numbers in folder names"},
        {"😀 1", "😀 2", "characters beyond the BMP"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + " < " + c.second + ": " + c.why);
        EXPECT_LT(NaturalCompare(W(c.first), W(c.second)), 0);
        // Both directions are checked, since a comparison that contradicts itself when its
        // arguments are swapped makes sorting undefined. NaturalLess has to agree with the sign.
        EXPECT_GT(NaturalCompare(W(c.second), W(c.first)), 0);
        EXPECT_TRUE(NaturalLess(W(c.first), W(c.second)));
        EXPECT_FALSE(NaturalLess(W(c.second), W(c.first)));
    }
}

TEST(NaturalOrder, OnlyIdenticalTextsAreEqual)
{
    for (const char* text : {"", "a", "Part 10.mp4", "007", "Ärger", "/v/x"})
        EXPECT_EQ(NaturalCompare(W(text), W(text)), 0) << text;
    // These pairs match in letters and number values and must still differ. If they counted as
    // equal, their order after a sort could depend on where they started.
    for (const auto& pair : std::vector<std::pair<const char*, const char*>>{
             {"a.mp4", "A.mp4"}, {"1", "01"}, {"x01y", "x1y"}, {"é", "É"}})
        EXPECT_NE(NaturalCompare(W(pair.first), W(pair.second)), 0) << pair.first << " / " << pair.second;
}

TEST(NaturalOrder, SortGivesOneOrderWhateverTheStart)
{
    // Includes near ties that only the last stage settles: "Part 11.mp4" before "part 11.mp4" by
    // capital letter, and "Part 012.mp4x" before "Part 12.mp4x" by the leading zero.
    const std::vector<const char*> expected = {
        "intro.mp4", "Part 1.mp4", "Part 2.mp4",  "Part 3.mp4",  "Part 4.mp4",  "Part 5.mp4", "Part 6.mp4",
        "Part 7.mp4", "Part 8.mp4", "Part 9.mp4", "Part 10.mp4", "Part 11.mp4", "part 11.mp4", "Part 12.mp4",
        "Part 012.mp4x", "Part 12.mp4x", "zz",
    };
    wxArrayString texts;
    for (const char* text : expected)
        texts.push_back(W(text));
    // A fixed seed, so that a failing round comes back when the same build runs again.
    std::mt19937 random(13);
    for (int round = 0; round < 20; ++round)
    {
        wxArrayString shuffled = texts;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        NaturalSort(shuffled);
        // Fatal, because the loop below indexes the sorted list by the expected size.
        ASSERT_EQ(shuffled.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(shuffled[i], W(expected[i])) << "round " << round << ", place " << i;
    }
}

TEST(NaturalOrder, DoesNotDependOnTheCLibrarysLocale)
{
    // Under "C" the C library folds no letter beyond ASCII; the order must
    // not change with it.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    // The result is kept until the locale is restored, so the checks themselves run under the
    // saved one.
    const int underC = NaturalCompare(W("élan 2"), W("Élan 10"));
    std::setlocale(LC_CTYPE, saved.c_str());
    EXPECT_LT(underC, 0);
    EXPECT_LT(NaturalCompare(W("élan 2"), W("Élan 10")), 0);
}

// The list a user sees, under the two locales the project is tested in.
TEST(NaturalOrder, FileManagerOrderInEnglishAndGerman)
{
    // Both languages are expected to give the same list. Accents and case count only between names
    // otherwise equal: "Ecole.mp4" stands before "École.mp4", but "ecole 2.mp4" comes before both
    // because of its blank.
    const std::vector<const char*> expected = {
        // A blank sorts before a point, as in a file manager: "Apple 2.mp4"
        // before "apple.mp4".
        "Apple 2.mp4", "Apple 10.mp4", "apple.mp4",   "Ärger.mp4", "ecole 2.mp4", "Ecole.mp4",  "École.mp4",
        "Edge.mp4",    "Part 2.mp4",   "part 3.mp4",  "Part 10.mp4", "Zebra.mp4", "zoo 9.mp4", "Zoo 10.mp4",
    };
    for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8"})
    {
        SCOPED_TRACE(locale);
        // The locale is given by name here, so the outcome does not hang on the environment in
        // which the tests run.
        const NaturalOrder order(locale);
        wxArrayString texts;
        // The names go in exactly reversed, so a sort that did nothing would fail at once.
        for (auto it = expected.rbegin(); it != expected.rend(); ++it)
            texts.push_back(W(*it));
        order.Sort(texts);
        ASSERT_EQ(texts.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(texts[i], W(expected[i])) << "place " << i;
        // The one-pair comparison agrees with the sort.
        for (size_t i = 0; i + 1 < expected.size(); ++i)
            EXPECT_LT(order.Compare(W(expected[i]), W(expected[i + 1])), 0) << expected[i];
    }
}

TEST(NaturalOrder, FollowsTheCollationLocaleOfTheEnvironment)
{
    struct Case
    {
        const char* all;
        const char* collate;
        const char* lang;
        const char* expected;
    };
    // LC_ALL goes before LC_COLLATE, and that before LANG. An empty value counts as not set and
    // passes the choice on, and with all three empty the answer is "C".
    const Case cases[] = {
        {"de_DE.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"},
        {"", "de_DE.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"},
        {"", "", "en_US.UTF-8", "en_US.UTF-8"},
        {"", "", "", "C"},
    };
    // Holds copies of the values, because the setenv calls below may make the pointers returned by
    // getenv invalid.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"})
        saved.emplace_back(name, getenv(name) ? getenv(name) : "");
    for (const Case& c : cases)
    {
        // The last argument, 1, lets setenv replace a value that is already there; with 0 the
        // tester's own settings would stay in force.
        setenv("LC_ALL", c.all, 1);
        setenv("LC_COLLATE", c.collate, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(NaturalOrder::EnvironmentLocale(), c.expected);
    }
    for (const auto& variable : saved)
        setenv(variable.first.c_str(), variable.second.c_str(), 1);
    // Swedish sorts Ä after Z, as a Swedish file manager does: the locale
    // is really used, not only read.
    EXPECT_GT(NaturalOrder("sv_SE.UTF-8").Compare(W("Äpple"), W("Zebra")), 0);
    // The same pair in German comes out the other way round, so the difference can only come from
    // the locale.
    EXPECT_LT(NaturalOrder("de_DE.UTF-8").Compare(W("Äpple"), W("Zebra")), 0);
}
}
