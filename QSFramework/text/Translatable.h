#pragma once
// CTranslatable: the base of the tool classes that look up the texts they show to people.
#include <cstdint>
#include <string>

#include "QSFramework/text/Translations.h"

namespace qs
{

class CTranslatable
{
public:
    // The process's table unless a test hands in its own.
    explicit CTranslatable(CTranslationTable& table = TranslationTable()) noexcept : m_table(table) {}

protected:
    ~CTranslatable() = default;

    std::wstring Translate(std::int32_t id, const char* defaultText) const
    {
        return m_table.Translate(id, defaultText);
    }

private:
    CTranslationTable& m_table;
};

} // namespace qs
