#include <gtest/gtest.h>

#include "FakeStream.h"
#include "console/core/ProgressBar.h"

namespace
{

std::wstring Padded(std::wstring text, std::size_t width)
{
    text.resize(width, L' ');
    return text;
}

struct LineCase
{
    const char* name;
    int percent;
    std::wstring item;
    int width;
    std::wstring line;
};

TEST(ProgressBar, RenderLine)
{
    const std::wstring path = L"C:\\data\\reports\\annual.txt";
    const LineCase cases[] = {
        {"empty at 0%", 0, L"C:\\a", 40, Padded(L"[....................]   0% C:\\a", 40)},
        {"half at 50%", 50, L"x", 30, L"[##########..........]  50% x "},
        {"full at 100%", 100, L"", 30, L"[####################] 100%   "},
        {"below 0 counts as 0", -5, L"", 27, L"[....................]   0%"},
        {"above 100 counts as 100", 250, L"", 27, L"[####################] 100%"},
        {"rounds down", 99, L"", 27, L"[###################.]  99%"},
        {"long item keeps its end", 50, path, 40, L"[##########..........]  50% ...nnual.txt"},
        {"item that fits is whole", 50, path, 28 + 26, L"[##########..........]  50% " + path},
        {"one character too long", 50, path, 28 + 25, L"[##########..........]  50% ...ata\\reports\\annual.txt"},
        {"too narrow for the bar", 50, path, 10, L"[#########"},
        {"no width", 50, path, 0, L""},
    };
    for (const LineCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring line = qsctl::RenderProgressLine(c.percent, c.item, c.width);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(line.size(), static_cast<std::size_t>(c.width));
    }
}

TEST(ProgressBar, CutNeverSplitsASurrogatePair)
{
    // 12 characters of room: "..." and the last 9 units, whose first is the low half of the pair.
    const std::wstring item = L"abcdef\U0001F600" + std::wstring(8, L'z');
    const std::wstring line = qsctl::RenderProgressLine(0, item, 40);
    EXPECT_EQ(line, L"[....................]   0% ..." + std::wstring(8, L'z') + L" ");
}

TEST(ProgressBar, RenderPlainText)
{
    EXPECT_EQ(qsctl::RenderProgressText(5, L"C:\\x"), L"[  5%] C:\\x");
    EXPECT_EQ(qsctl::RenderProgressText(100, L""), L"[100%]");
    EXPECT_EQ(qsctl::RenderProgressText(-1, L"a"), L"[  0%] a");
}

TEST(ProgressBar, ConsoleRedrawsOneLineInPlace)
{
    FakeStream console(true, 31); // lines of 30, one short of the width
    {
        qsctl::ProgressBar bar(console);
        bar.Update(0, L"a");
        bar.Update(0, L"a"); // nothing changed: nothing drawn
        bar.Update(50, L"b");
        bar.Message(L"warning");
        bar.Update(100, L"c");
    }
    const std::wstring expected = std::wstring(L"\r[....................]   0% a ") +
                                  L"\r[##########..........]  50% b " + L"\r" + Padded(L"warning", 30) + L"\n" +
                                  L"\r[##########..........]  50% b " + L"\r[####################] 100% c " + L"\n";
    EXPECT_EQ(console.text, expected);
}

TEST(ProgressBar, PipeGetsOneLinePerChange)
{
    FakeStream pipe(false);
    qsctl::ProgressBar bar(pipe);
    bar.Message(L"starting");
    bar.Update(0, L"a");
    bar.Update(0, L"a");
    bar.Update(0, L"b");
    bar.Update(75, L"b");
    bar.Finish();
    EXPECT_EQ(pipe.text, L"starting\n[  0%] a\n[  0%] b\n[ 75%] b\n");
}

TEST(ProgressBar, FinishWithoutUpdatesWritesNothing)
{
    FakeStream console(true, 80);
    qsctl::ProgressBar bar(console);
    bar.Finish();
    EXPECT_EQ(console.writes, 0);
}

} // namespace
