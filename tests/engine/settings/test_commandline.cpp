/*
 * Runs ParseCommandLine on made-up argument lists and checks the request it returns: the action,
 * the input files, the options kept for GTK and the text to print. Parse puts a program name in
 * front of the case's arguments and builds the argc and argv pair, and Files turns the request's
 * files into UTF-8 strings for comparing. The tests cover a normal run, the help and version
 * requests, and misuse, where the file list has to come back empty.
 */
#include "engine/settings/commandline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Takes the arguments without the program name, which is inserted as argv[0]. The wide copies in
// buffers are what argv points into, so they have to live until ParseCommandLine returns.
CommandLineRequest Parse(std::vector<wxString> args)
{
    args.insert(args.begin(), "/usr/bin/quorvid");
    std::vector<wxWCharBuffer> buffers;
    std::vector<wxChar*> argv;
    for (const wxString& arg : args)
        buffers.push_back(arg.wc_str());
    for (wxWCharBuffer& buffer : buffers)
        argv.push_back(buffer.data());
    // argv ends with a null pointer as main's does, but argc leaves it out: for one argument argc
    // is 2 and argv has 3 entries.
    argv.push_back(nullptr);
    return ParseCommandLine(int(args.size()), argv.data(), "2.0");
}

std::vector<std::string> Files(const CommandLineRequest& request)
{
    std::vector<std::string> files;
    for (const wxString& file : request.files)
        files.push_back(std::string(file.utf8_str()));
    return files;
}

struct FilesCase
{
    std::vector<wxString> args;
    std::vector<std::string> files;
};
}  // namespace

TEST(CommandLine, FilesBecomeTheInputsInTheirOrder)
{
    // No arguments at all is still a run, with no files. The accented name is split into two
    // literals because a hex escape takes in every hex digit after it, and the "c" of "cole" is
    // one.
    const std::vector<FilesCase> cases = {
        {{}, {}},
        {{"b c.mkv", "a.mp4"}, {"b c.mkv", "a.mp4"}},
        {{wxString::FromUTF8("\xC3\x89" "cole.mp4"), "Part 10.mp4"}, {"\xC3\x89" "cole.mp4", "Part 10.mp4"}},
        // After "--" even a name that looks like an option is a file.
        {{"a.mp4", "--", "--x", "-h", "--version"}, {"a.mp4", "--x", "-h", "--version"}},
        // A lone "-" is a name; an empty argument names nothing.
        {{"-", ""}, {"-"}},
    };
    for (const FilesCase& c : cases)
    {
        const CommandLineRequest request = Parse(c.args);
        EXPECT_EQ(request.action, CommandLineRequest::Action::Run);
        EXPECT_EQ(Files(request), c.files);
    }
}

TEST(CommandLine, GtkOptionsAreKeptForGtk)
{
    // An option and its value given as two arguments come back joined: "--display", ":7" is kept
    // as "--display=:7", and ":7" does not end up among the files. After "--" the same text is a
    // file.
    const struct
    {
        std::vector<wxString> args;
        std::vector<std::string> toolkit, files;
    } cases[] = {
        {{"--display", ":7", "a.mp4"}, {"--display=:7"}, {"a.mp4"}},
        {{"a.mp4", "--display=:7", "--g-fatal-warnings", "--class", "Q"},
         {"--display=:7", "--class=Q", "--g-fatal-warnings"},
         {"a.mp4"}},
        {{"--", "--display=:7"}, {}, {"--display=:7"}},
    };
    for (const auto& c : cases)
    {
        const CommandLineRequest request = Parse(c.args);
        EXPECT_EQ(request.action, CommandLineRequest::Action::Run);
        std::vector<std::string> toolkit;
        for (const wxString& option : request.toolkitOptions)
            toolkit.push_back(option.utf8_string());
        // Both lists are sorted, so the order in which the options are kept is not part of the
        // check.
        std::sort(toolkit.begin(), toolkit.end());
        std::vector<std::string> expected = c.toolkit;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(toolkit, expected);
        EXPECT_EQ(Files(request), c.files);
    }
}

TEST(CommandLine, HelpDescribesTheFilesAndOptions)
{
    for (const char* option : {"--help", "-h"})
    {
        // The file stands before the option, so this also shows that a help request drops files
        // already seen.
        const CommandLineRequest request = Parse({"a.mp4", option});
        EXPECT_EQ(request.action, CommandLineRequest::Action::Help) << option;
        EXPECT_TRUE(request.files.empty());
        EXPECT_TRUE(request.text.Contains("Usage: quorvid [-h] [--version] [--run] [--new-window] [--display <str>] [file...]")) << request.text;
        EXPECT_TRUE(request.text.Contains("--help")) << request.text;
        EXPECT_TRUE(request.text.Contains("--version")) << request.text;
        EXPECT_TRUE(request.text.Contains("input files")) << request.text;
        EXPECT_TRUE(request.text.Contains("--display")) << request.text;
        EXPECT_TRUE(request.text.Contains("--run")) << request.text;
    }
}

TEST(CommandLine, VersionNamesTheProgramAndItsVersion)
{
    // The 2.0 expected below is the version string that Parse hands over.
    const CommandLineRequest request = Parse({"--version"});
    EXPECT_EQ(request.action, CommandLineRequest::Action::Version);
    EXPECT_EQ(request.text, "Quorvid 2.0\n");
}

TEST(CommandLine, AnUnknownOptionIsNamedWithAPointerToHelp)
{
    // The last case is a known switch given a value it does not take; the message only has to
    // mention its name, without the quotes asked for in the other two.
    const std::vector<std::pair<wxString, wxString>> cases = {
        {"--bogus", "'bogus'"},
        {"-x", "'x'"},
        {"--version=3", "version"},
    };
    for (const auto& [option, named] : cases)
    {
        const CommandLineRequest request = Parse({"a.mp4", option});
        EXPECT_EQ(request.action, CommandLineRequest::Action::Misused) << option;
        EXPECT_TRUE(request.text.Contains(named)) << request.text;
        EXPECT_TRUE(request.text.EndsWith("Try 'quorvid --help' for more information.\n")) << request.text;
        EXPECT_TRUE(request.files.empty());
    }
    EXPECT_EQ(kMisusedCommandLineStatus, 2);
}
