// The program's compiled-in images decode, at their sizes.

#include "tests/support/guiharness.h"

#include "ui/app/resources.h"

#include <cstring>

namespace
{
// Each picture is loaded as an image and as a bitmap, and the sizes are read only after IsOk has
// passed, since an image that failed to load has none. A failed ASSERT ends the whole test, so
// later cases are not tried; the trace names the one that stopped it.
TEST(Images, DecodeAtTheirSizes)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {
        {"programicon", 32, 32},   {"programiconbmp", 32, 32}, {"aboutback", 33, 211},
        {"makerlogo", 60, 62},     {"programicon_48", 48, 48}, {"programicon_64", 64, 64},
        {"programicon_128", 128, 128}, {"programicon_256", 256, 256},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxImage image = LoadResourceImage(c.name);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), c.height);
        EXPECT_TRUE(LoadResourceBitmap(c.name).IsOk());
    }
    const wxIcon icon = LoadResourceIcon("programicon");
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), 32);
    EXPECT_EQ(icon.GetHeight(), 32);
}

// The picture is 33 by 211, so columns 0, 16 and 32 are its left edge, middle and right edge, and
// row 210 is the last. Row 105 must hold the mean of the ends, rounded up: red 51 and 0 give 25.5,
// so 26; green 43.5, so 44; blue 95.5, so 96.
TEST(Images, AboutBackRunsFromLighterToDarkerBlue)
{
    const wxImage back = LoadResourceImage("aboutback");
    ASSERT_TRUE(back.IsOk());
    for (int x : {0, 16, 32})
    {
        EXPECT_EQ(wxColour(back.GetRed(x, 0), back.GetGreen(x, 0), back.GetBlue(x, 0)),
                  wxColour(51, 72, 135));
        EXPECT_EQ(wxColour(back.GetRed(x, 210), back.GetGreen(x, 210), back.GetBlue(x, 210)),
                  wxColour(0, 15, 56));
    }
    // Evenly in between: halfway down is halfway between the two ends.
    EXPECT_EQ(wxColour(back.GetRed(5, 105), back.GetGreen(5, 105), back.GetBlue(5, 105)),
              wxColour(26, 44, 96));
}

TEST(Images, IconBitmapIsTheIconsPicture)
{
    const wxImage icon = LoadResourceImage("programicon");
    const wxImage bitmap = LoadResourceImage("programiconbmp");
    ASSERT_TRUE(icon.IsOk());
    ASSERT_TRUE(bitmap.IsOk());
    ASSERT_EQ(icon.GetSize(), bitmap.GetSize());
    // Three colour bytes a pixel, 3072 for 32 by 32. wxImage keeps alpha in a separate array, so
    // this compares colours only.
    const size_t bytes = size_t(icon.GetWidth()) * icon.GetHeight() * 3;
    EXPECT_EQ(0, memcmp(icon.GetData(), bitmap.GetData(), bytes));
    // Not a blank square: it has transparent corners and an opaque middle.
    ASSERT_TRUE(icon.HasAlpha());
    EXPECT_EQ(icon.GetAlpha(0, 0), 0);
    EXPECT_EQ(icon.GetAlpha(16, 16), 255);
}
} // namespace
