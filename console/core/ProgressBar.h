#pragma once
// A progress display fed by a running operation: percentage and the item being worked on. On a
// console it is one line redrawn in place; elsewhere each change becomes a plain line, so logs
// and pipes get readable text without carriage returns.
#include <string>
#include <string_view>

#include "console/core/OutputStream.h"

namespace qsctl
{

// The bar line, exactly width characters: "[#####...............]  25% item". Percentages are
// clamped to 0..100; an item too long for the line keeps its end ("...\folder\file.txt"), which
// is the informative part of a path.
std::wstring RenderProgressLine(int percent, std::wstring_view item, int width);

// The plain form of an update for streams that are not consoles: "[ 25%] item".
std::wstring RenderProgressText(int percent, std::wstring_view item);

class ProgressBar
{
public:
    explicit ProgressBar(IOutputStream& stream) noexcept : m_stream(stream) {}
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    ~ProgressBar() { Finish(); }

    void Update(int percent, std::wstring_view item);
    // A line of its own (a warning, a result) shown above the bar.
    void Message(std::wstring_view text);
    // Ends the bar's line; later output starts on a fresh line.
    void Finish();

private:
    void Redraw();
    int LineWidth() const;

    IOutputStream& m_stream;
    int m_percent = -1;
    std::wstring m_item;
    bool m_drawn = false; // a bar line is on the console and the cursor is at its end
};

} // namespace qsctl
