// The input list as a user on a laptop's screen and a screen reader find
// it (1366 x 768 with a window manager): the first window shows a batch's
// worth of rows, and a cell read before its value changed reads the new
// value after, through the real accessibility bus.

#include "tests/ui/jobtest.h"

#include "tests/support/atspiread.h"
#include "ui/widgets/inputlist.h"

#include <wx/display.h>

#include <string>
#include <vector>

namespace
{
wxArrayString A(const std::vector<std::string>& paths)
{
    wxArrayString out;
    for (const std::string& path : paths)
        out.push_back(W(path));
    return out;
}

// The texts of the list's cells, row after row, as AT-SPI reads them.
std::vector<std::string> ListCells()
{
    const AtspiView view = ReadOverAtspi();
    std::vector<std::string> cells;
    for (const Accessible* cell : view.Find("table cell"))
        cells.push_back(cell->name);
    return cells;
}

class ListScreen : public FolderJobTest
{
protected:
    InputFileList* List() const { return frame->InputFiles().InputFilesList(); }
    std::string Cell(size_t row, InputFileList::Column column) const
    {
        return U(List()->CellText(row, column));
    }
    // Name, folder, duration and status of each row, as the list shows them.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> cells;
        for (size_t row = 0; row < List()->GetCount(); ++row)
            for (int column = 0; column < InputFileList::ColumnCount; ++column)
                cells.push_back(Cell(row, static_cast<InputFileList::Column>(column)));
        return cells;
    }
};

TEST_F(ListScreen, TheFirstWindowShowsEightRowsAndFitsTheWorkArea)
{
    std::vector<std::string> names;
    for (int i = 1; i <= 12; ++i)
    {
        names.push_back(in + "/clip " + std::to_string(i) + ".mp4");
        WriteFile(names.back(), "");
    }
    ASSERT_TRUE(frame->AddDroppedNames(A(names)));
    PumpEvents(300);
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect window = frame->GetScreenRect();
    SCOPED_TRACE(wxString::Format("work area %dx%d, window %dx%d at %d,%d, list %dx%d", area.width, area.height,
                                  window.width, window.height, window.x, window.y, List()->GetSize().x,
                                  List()->GetSize().y)
                     .utf8_string());
    EXPECT_TRUE(area.Contains(window));
    // Rows wholly in view, as GTK counts them.
    EXPECT_GE(List()->GetCountPerPage(), 8);
}

TEST_F(ListScreen, ACellReadBeforeItsDurationAndItsJobReadsTheNewValueAfter)
{
    MakeClip(in + "/a.mp4", 1.0);
    MakeClip(in + "/b.mp4", 2.0);
    // The real reader, held back until the rows have been read once.
    const std::string gate = tmp / "gate";
    const std::string heldReader = tmp / "held-reader";
    WriteFile(heldReader, "#!/bin/sh\nwhile [ ! -e '" + gate + "' ]; do sleep 0.02; done\nexec '" +
                              QUORVID_READER_PROGRAM + "' \"$@\"\n");
    ASSERT_EQ(chmod(heldReader.c_str(), 0755), 0);
    setenv("QUORVID_READER", heldReader.c_str(), 1);
    ASSERT_TRUE(frame->AddDroppedNames(A({in + "/a.mp4", in + "/b.mp4"})));
    PumpEvents(200);

    const std::vector<std::string> before = ListCells();
    WriteFile(gate, "");
    const bool read = WaitFor([&] { return List()->DurationsSettled() && Cell(1, InputFileList::DurationColumn) != ""; });
    setenv("QUORVID_READER", QUORVID_READER_PROGRAM, 1);
    // Read while no duration was known, and before any job.
    ASSERT_EQ(before, (std::vector<std::string>{"a.mp4", in, "", "", "", "b.mp4", in, "", "", ""}));
    ASSERT_TRUE(read);

    const std::vector<std::string> durations = Shown();
    EXPECT_EQ(durations, (std::vector<std::string>{"a.mp4", in, "0:01", "", "", "b.mp4", in, "0:02", "", ""}));
    EXPECT_EQ(ListCells(), durations);

    Settings("_x.mkv", "-c copy");
    Execute();
    // The Output column follows the job: its outputs exist now.
    EXPECT_TRUE(WaitFor([&] { return Cell(1, InputFileList::OutputColumn) == "b_x.mkv \u2014 Exists"; }));
    PumpEvents(200);
    const std::vector<std::string> states = Shown();
    EXPECT_EQ(states, (std::vector<std::string>{"a.mp4", in, "0:01", "Done", "a_x.mkv \u2014 Exists", "b.mp4", in,
                                                "0:02", "Done", "b_x.mkv \u2014 Exists"}));
    EXPECT_EQ(ListCells(), states);
}
} // namespace
