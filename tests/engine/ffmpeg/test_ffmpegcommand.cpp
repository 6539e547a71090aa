// ffmpeg commands as argument lists, their one-line sh rendering, and the
// splitting of the user's switches text.

#include "engine/ffmpeg/ffmpegcommand.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

wxArrayString Words(const std::vector<std::string>& words)
{
    wxArrayString list;
    for (const std::string& word : words)
        list.push_back(W(word));
    return list;
}

std::vector<std::string> Strings(const wxArrayString& list)
{
    std::vector<std::string> strings;
    for (const wxString& item : list)
        strings.push_back(item.utf8_string());
    return strings;
}

struct SplitCase
{
    const char* text;
    std::vector<std::string> words;
};

TEST(SplitSwitches, FollowsShWordRulesWithoutExpanding)
{
    const SplitCase cases[] = {
        {"", {}},
        {" \t ", {}},
        {"-vcodec copy -acodec copy", {"-vcodec", "copy", "-acodec", "copy"}},
        {"  -sn\t-an  ", {"-sn", "-an"}},
        // The inner quotes of the rotation preset group, and go.
        {"-metadata:s:v rotate=\"-90\" -codec copy", {"-metadata:s:v", "rotate=-90", "-codec", "copy"}},
        // Parentheses and stars are ordinary characters here.
        {"-sn -crf 20 -vcodec libx264 -filter:v scale=720:trunc(ow/a/2)*2 -c:a copy",
         {"-sn", "-crf", "20", "-vcodec", "libx264", "-filter:v", "scale=720:trunc(ow/a/2)*2", "-c:a", "copy"}},
        {"-vf \"scale=1280:720, setsar=1\"", {"-vf", "scale=1280:720, setsar=1"}},
        {"-metadata title='It'\"'\"'s here'", {"-metadata", "title=It's here"}},
        {"a\\ b", {"a b"}},
        {"\"a\\\"b\" \"c\\nd\" 'e\\f'", {"a\"b", "c\\nd", "e\\f"}},
        {"'' \"\"", {"", ""}},
        // Nothing is expanded, globbed or taken as an operator.
        {"$HOME `id` *.mp4 a|b;c&d>e", {"$HOME", "`id`", "*.mp4", "a|b;c&d>e"}},
        {"-metadata title=\"日本語 é\"", {"-metadata", "title=日本語 é"}},
        // A backslash and line break vanish together, outside quotes and
        // inside double quotes, as sh does; inside single quotes both stay.
        {"-c\\\ncopy -an \\\n -sn", {"-ccopy", "-an", "-sn"}},
        {"\"a\\\nb\" 'c\\\nd'", {"ab", "c\\\nd"}},
        {"x \\\n", {"x"}},
    };
    for (const SplitCase& c : cases)
    {
        wxArrayString words;
        wxString error;
        EXPECT_TRUE(SplitSwitches(W(c.text), words, error)) << c.text << ": " << error;
        EXPECT_EQ(Strings(words), c.words) << c.text;
        EXPECT_TRUE(error.empty()) << c.text;
    }
}

TEST(SplitSwitches, RefusesUnbalancedQuotes)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"-metadata:s:v rotate=\"-90 -codec copy", "The switches have a double quote (\") that is not closed."},
        {"-metadata title='x -c copy", "The switches have a single quote (') that is not closed."},
        {"-vf \"a'b", "The switches have a double quote (\") that is not closed."},
        {"-c copy \\", "The switches end with a lone backslash."},
    };
    for (const auto& c : cases)
    {
        wxArrayString words;
        words.push_back("left over");
        wxString error;
        EXPECT_FALSE(SplitSwitches(c.text, words, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(words.empty()) << c.text;
    }
}

TEST(FfmpegCommand, ArgumentsFollowTheTemplates)
{
    const wxArrayString switches = Words({"-c", "copy"});
    const std::string in = "/clips/a b;$(touch x)'\".mov";
    const std::string out = "/out/-a b.mkv";

    EXPECT_EQ(Strings(MakeConvertCommand(W(in), switches, W(out)).Arguments()),
              (std::vector<std::string>{"ffmpeg", "-i", in, "-c", "copy", "-y", out}));
    EXPECT_EQ(Strings(MakeConvertCommand(W(in), wxArrayString(), W(out)).Arguments()),
              (std::vector<std::string>{"ffmpeg", "-i", in, "-y", out}));
    EXPECT_EQ(Strings(MakeCutCommand("-ss 00:00:10.5", W(in), "-t 9.5", switches, W(out)).Arguments()),
              (std::vector<std::string>{"ffmpeg", "-ss", "00:00:10.5", "-i", in, "-t", "9.5", "-c", "copy",
                                        "-y", out}));
    EXPECT_EQ(Strings(MakeCutCommand("-ss 00:05:00", W(in), "", switches, W(out)).Arguments()),
              (std::vector<std::string>{"ffmpeg", "-ss", "00:05:00", "-i", in, "-c", "copy", "-y", out}));
    EXPECT_EQ(Strings(MakeCutCommand("", W(in), "-t 30.0", wxArrayString(), W(out)).Arguments()),
              (std::vector<std::string>{"ffmpeg", "-i", in, "-t", "30.0", "-y", out}));
    // The start text goes to ffmpeg as typed, blanks inside it included.
    EXPECT_EQ(Strings(MakeCutCommand("-ss 1:30 x", W(in), "", wxArrayString(), W(out)).Arguments()),
              (std::vector<std::string>{"ffmpeg", "-ss", "1:30 x", "-i", in, "-y", out}));
    EXPECT_EQ(Strings(MakeJoinCommand("/tmp/q/ffmpegtemplistfile.txt", switches, W(out)).Arguments()),
              (std::vector<std::string>{"ffmpeg", "-safe", "0", "-f", "concat", "-i",
                                        "/tmp/q/ffmpegtemplistfile.txt", "-c", "copy", "-y", out}));
}

struct LineCase
{
    FfmpegCommand command;
    std::string line;
};

TEST(FfmpegCommand, ScriptLineReadsLikeTheTemplate)
{
    const wxArrayString copy = Words({"-vcodec", "copy"});
    const LineCase cases[] = {
        {MakeConvertCommand("/clips/holiday.mov", Words({"-sn", "-crf", "20", "-vcodec", "libx264"}),
                            "/out/holiday_x264.mp4"),
         "ffmpeg -i \"/clips/holiday.mov\" -sn -crf 20 -vcodec libx264 -y \"/out/holiday_x264.mp4\""},
        // An empty switches slot leaves two blanks before -y.
        {MakeConvertCommand("/c/a.mov", wxArrayString(), "/o/a.mkv"), "ffmpeg -i \"/c/a.mov\"  -y \"/o/a.mkv\""},
        // An empty seek slot leaves two blanks after ffmpeg.
        {MakeCutCommand("", "/c/a.mov", "-t 30.0", copy, "/o/a.mp4"),
         "ffmpeg  -i \"/c/a.mov\" -t 30.0 -vcodec copy -y \"/o/a.mp4\""},
        {MakeCutCommand("", "/c/a.mov", "", wxArrayString(), "/o/a.mp4"), "ffmpeg  -i \"/c/a.mov\"  -y \"/o/a.mp4\""},
        {MakeCutCommand("-ss 00:05:00", "/c/a.mov", "", copy, "/o/a.mp4"),
         "ffmpeg -ss 00:05:00 -i \"/c/a.mov\" -vcodec copy -y \"/o/a.mp4\""},
        {MakeCutCommand("-ss 00:00:10.5", "/c/a.mov", "-t 9.5", copy, "/o/a.mp4"),
         "ffmpeg -ss 00:00:10.5 -i \"/c/a.mov\" -t 9.5 -vcodec copy -y \"/o/a.mp4\""},
        {MakeJoinCommand("/tmp/q/ffmpegtemplistfile.txt", copy, "/o/all.mp4"),
         "ffmpeg -safe 0 -f concat -i \"/tmp/q/ffmpegtemplistfile.txt\" -vcodec copy -y \"/o/all.mp4\""},
        // Paths sh would expand inside double quotes go in single quotes.
        {MakeConvertCommand("/c/$(touch x).mov", copy, "/o/`id`.mp4"),
         "ffmpeg -i '/c/$(touch x).mov' -vcodec copy -y '/o/`id`.mp4'"},
        {MakeConvertCommand("/c/it's \"it\".mov", copy, "/o/a\\b.mp4"),
         "ffmpeg -i '/c/it'\\''s \"it\".mov' -vcodec copy -y '/o/a\\b.mp4'"},
        {MakeConvertCommand(W("/c/it's; a & b | 日本語.mov"), copy, W("/o/-é.mp4")),
         "ffmpeg -i \"/c/it's; a & b | 日本語.mov\" -vcodec copy -y \"/o/-é.mp4\""},
        // Other arguments are bare only when sh leaves every character alone.
        {MakeConvertCommand("/c/a.mov",
                            Words({"-filter:v", "scale=720:trunc(ow/a/2)*2", "-vf", "a, b", "-metadata",
                                   "title=It's", "", "-ab", "256k"}),
                            "/o/a.mp4"),
         "ffmpeg -i \"/c/a.mov\" -filter:v 'scale=720:trunc(ow/a/2)*2' -vf 'a, b' -metadata 'title=It'\\''s' '' "
         "-ab 256k -y \"/o/a.mp4\""},
        // A line feed is ${lf}, set at the start of the line, so the command
        // stays on one line, in double quotes and between single quotes alike.
        {MakeConvertCommand("/c/a\nb.mov", copy, "\n/o/\n\nb.mp4\n"),
         "lf=$(printf '\\n.'); lf=${lf%.}; ffmpeg -i \"/c/a${lf}b.mov\" -vcodec copy -y "
         "\"${lf}/o/${lf}${lf}b.mp4${lf}\""},
        {MakeConvertCommand("/c/$x\n'y.mov", Words({"-metadata", "comment=a\nb"}), "/o/a.mp4"),
         "lf=$(printf '\\n.'); lf=${lf%.}; ffmpeg -i '/c/$x'\"${lf}\"''\\''y.mov' -metadata 'comment=a'\"${lf}\"'b' "
         "-y \"/o/a.mp4\""},
    };
    for (const LineCase& c : cases)
    {
        EXPECT_EQ(c.command.ScriptLine().utf8_string(), c.line);
        // Nothing here is a control character or a byte that is not UTF-8:
        // the line shown is the script's line.
        EXPECT_EQ(c.command.ShownLine().utf8_string(), c.line);
    }
}

// A byte that is not UTF-8 (carried as U+100000 + the byte) and a control
// character cannot be shown as they are: the line shown writes their bytes
// as printf octal escapes; the script keeps them as they are.
TEST(FfmpegCommand, ShownLineWritesBytesAndControlsAsPrintfEscapes)
{
    const wxString bad = wxString("/c/bad") + wxUniChar(0x1000FF) + wxUniChar(0x1000FE) + ".mp4";
    const wxString controls = wxString("/o/$cr\r") + wxUniChar(0x9B) + "tab\t\n.mkv";
    const FfmpegCommand command = MakeConvertCommand(bad, Words({"-metadata", "a\x1b[1mb"}), controls);
    EXPECT_EQ(command.ShownLine().utf8_string(),
              "lf=$(printf '\\n.'); lf=${lf%.}; ffmpeg -i \"/c/bad$(printf '\\377\\376').mp4\" -metadata "
              "'a'\"$(printf '\\033')\"'[1mb' -y "
              "'/o/$cr'\"$(printf '\\015\\302\\233')\"'tab'\"$(printf '\\011')${lf}\"'.mkv'");
    EXPECT_EQ(command.ScriptLine(), "lf=$(printf '\\n.'); lf=${lf%.}; ffmpeg -i \"" + bad +
                                        "\" -metadata 'a\x1b[1mb' -y '" + controls.BeforeFirst('\n') +
                                        "'\"${lf}\"'.mkv'");
}

// Every shell a script line may meet: the system's sh, dash by name, and
// bash keeping to POSIX.
const std::vector<std::vector<std::string>> kShells = {{"sh", "-c"}, {"dash", "-c"}, {"bash", "--posix", "-c"}};

// The words `shell` gives a function standing in for ffmpeg when it runs `line`.
std::vector<std::string> WordsShGets(const std::vector<std::string>& shell, const std::string& line,
                                     const std::string& folder)
{
    std::vector<std::string> argv = shell;
    argv.push_back("ffmpeg() { printf '%s\\0' ffmpeg \"$@\"; }\n" + line);
    const ProgramResult r = RunProgram(argv, folder);
    EXPECT_EQ(r.exitCode, 0) << line << "\n" << r.output;
    std::vector<std::string> received;
    size_t start = 0;
    for (size_t end; (end = r.output.find('\0', start)) != std::string::npos; start = end + 1)
        received.push_back(r.output.substr(start, end - start));
    EXPECT_EQ(start, r.output.size()) << line;
    return received;
}

// Nothing on the line a terminal would act on or could not show.
bool IsPlainText(const wxString& line)
{
    for (wxUniChar c : line)
    {
        const wxUint32 value = c.GetValue();
        if (value < 0x20 || (value >= 0x7F && value < 0xA0) || (value >= 0x100000 && value <= 0x1000FF))
            return false;
    }
    return true;
}

// Each line, run by sh, hands ffmpeg exactly the arguments Execute passes,
// in file-system bytes: the script's line as the script file holds it, and
// the line shown as the UTF-8 text it is when copied.
TEST(FfmpegCommand, EachLineGivesShTheSameArguments)
{
    const wxUniChar ff(0x1000FF);
    const wxMBConvUTF8 fileNames(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    const std::vector<FfmpegCommand> commands = {
        MakeConvertCommand(W("/c/a b/it's \"$HOME\" `id` \\n ; & | > * ?.mov"),
                           Words({"-metadata", "title=It's $HOME", "", "-vf", "scale=720:trunc(ow/a/2)*2"}),
                           W("/o/-日本語 😀.mp4")),
        MakeCutCommand("-ss 00:00:10.5", W("/c/$(touch PWNED).mov"), "-t 9.5", Words({"a\"b", "c\\d"}),
                       W("/o/;touch PWNED")),
        MakeCutCommand("", "/c/x.mov", "", wxArrayString(), "/o/x.mp4"),
        MakeJoinCommand("/tmp/q/list.txt", wxArrayString(), W("/o/'quoted'.mkv")),
        // Line feeds leading, inner, repeated and trailing, in each quoting.
        MakeConvertCommand("\n/c/a\nb\n\n.mov", Words({"a\n", "\n", "x\ny z"}), "/o/end\n\n"),
        MakeCutCommand("-ss 1", "\n\n", "-t 2", wxArrayString(), "/o/$x\n`y`\n'z'\\\n"),
        // Carriage return, tab, escape and C1 controls, bytes that are not UTF-8.
        MakeConvertCommand(wxString("/c/cr\rtab\t") + wxUniChar(0x1b) + wxUniChar(0x85) + "x.mov",
                           wxArrayString(1, wxString("m=") + ff + "\r"),
                           wxString("/o/bad") + ff + wxUniChar(0x1000FE) + "\n" + ff + "$.mp4"),
        // Bytes the conversion reads as a value beyond Unicode.
        MakeConvertCommand(wxString("/c/\xF4\x99\x9E\xB9.mov", fileNames), wxArrayString(), "/o/x.mp4"),
    };
    auto bytes = [&](const wxString& text) {
        const wxScopedCharBuffer buffer = text.mb_str(fileNames);
        return std::string(buffer.data(), buffer.length());
    };
    TempDir tmp;
    for (const FfmpegCommand& command : commands)
    {
        std::vector<std::string> expected;
        for (const wxString& argument : command.Arguments())
            expected.push_back(bytes(argument));
        const std::string scriptLine = bytes(command.ScriptLine());
        const wxString shown = command.ShownLine();
        EXPECT_EQ(scriptLine.find('\n'), std::string::npos) << scriptLine;
        EXPECT_TRUE(IsPlainText(shown)) << shown.utf8_string();
        for (const std::vector<std::string>& shell : kShells)
        {
            SCOPED_TRACE(shell[0]);
            EXPECT_EQ(WordsShGets(shell, scriptLine, tmp.path()), expected) << scriptLine;
            EXPECT_EQ(WordsShGets(shell, shown.utf8_string(), tmp.path()), expected) << shown.utf8_string();
        }
    }
    EXPECT_TRUE(ListFolder(tmp.path()).empty());
}
}
