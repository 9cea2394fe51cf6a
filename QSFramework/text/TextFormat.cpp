#include "QSFramework/text/TextFormat.h"

namespace qs
{

std::wstring FormatText(std::wstring_view text, const std::vector<std::wstring>& args)
{
    std::wstring result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        if (text[i] == L'%')
        {
            size_t end = i + 1;
            size_t number = 0;
            while (end < text.size() && text[end] >= L'0' && text[end] <= L'9')
            {
                // Past the count the number only grows: stop adding before it can overflow.
                if (number <= args.size())
                    number = number * 10 + static_cast<size_t>(text[end] - L'0');
                ++end;
            }
            if (number >= 1 && number <= args.size())
            {
                result += args[number - 1];
                i = end;
                continue;
            }
        }
        result.push_back(text[i]);
        ++i;
    }
    return result;
}

} // namespace qs
