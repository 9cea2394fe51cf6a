#include "console/core/ProgressBar.h"

#include <algorithm>
#include <cwchar>

namespace qsctl
{
namespace
{

constexpr int kBarCells = 20;
constexpr std::wstring_view kEllipsis = L"...";

int Clamp(int percent) { return std::clamp(percent, 0, 100); }

std::wstring PercentText(int percent)
{
    wchar_t buffer[8];
    std::swprintf(buffer, 8, L"%3d%%", Clamp(percent));
    return buffer;
}

bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The last `room` characters of item behind "...", never starting inside a surrogate pair.
std::wstring KeepEnd(std::wstring_view item, std::size_t room)
{
    if (item.size() <= room)
        return std::wstring(item);
    if (room <= kEllipsis.size())
        return std::wstring(kEllipsis.substr(0, room));
    std::size_t start = item.size() - (room - kEllipsis.size());
    if (IsLowSurrogate(item[start]))
        ++start;
    return std::wstring(kEllipsis) + std::wstring(item.substr(start));
}

} // namespace

std::wstring RenderProgressLine(int percent, std::wstring_view item, int width)
{
    if (width <= 0)
        return {};
    const int filled = Clamp(percent) * kBarCells / 100;
    std::wstring line =
        L"[" + std::wstring(filled, L'#') + std::wstring(kBarCells - filled, L'.') + L"] " + PercentText(percent);
    const auto columns = static_cast<std::size_t>(width);
    if (line.size() + 1 < columns && !item.empty())
        line += L' ' + KeepEnd(item, columns - line.size() - 1);
    line.resize(columns, L' ');
    return line;
}

std::wstring RenderProgressText(int percent, std::wstring_view item)
{
    std::wstring text = L"[" + PercentText(percent) + L"]";
    if (!item.empty())
        text += L' ' + std::wstring(item);
    return text;
}

int ProgressBar::LineWidth() const
{
    // Writing into the last column makes some consoles wrap, so the bar stops one short.
    return std::max(m_stream.Columns() - 1, 1);
}

void ProgressBar::Redraw()
{
    m_stream.Write(L"\r" + RenderProgressLine(m_percent, m_item, LineWidth()));
    m_drawn = true;
}

void ProgressBar::Update(int percent, std::wstring_view item)
{
    percent = Clamp(percent);
    if (percent == m_percent && item == m_item)
        return;
    m_percent = percent;
    m_item.assign(item);
    if (m_stream.IsTerminal())
        Redraw();
    else
        m_stream.WriteLine(RenderProgressText(m_percent, m_item));
}

void ProgressBar::Message(std::wstring_view text)
{
    if (!m_drawn)
    {
        m_stream.WriteLine(text);
        return;
    }
    std::wstring line(text);
    line.resize(std::max(line.size(), static_cast<std::size_t>(LineWidth())), L' ');
    m_stream.Write(L"\r" + line + L"\n");
    Redraw();
}

void ProgressBar::Finish()
{
    if (m_drawn)
        m_stream.Write(L"\n");
    m_drawn = false;
}

} // namespace qsctl
