#include "QSFramework/text/ListText.h"

namespace qs
{

std::vector<std::wstring> SplitList(std::wstring_view text)
{
    std::vector<std::wstring> elements;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(L'|', start);
        if (end == std::wstring_view::npos)
            end = text.size();
        if (end > start)
            elements.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return elements;
}

std::wstring JoinList(const std::vector<std::wstring>& elements)
{
    std::wstring text;
    for (const std::wstring& element : elements)
    {
        if (&element != &elements.front())
            text.push_back(L'|');
        text.append(element);
    }
    return text;
}

} // namespace qs
