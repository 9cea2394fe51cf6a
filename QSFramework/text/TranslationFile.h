#pragma once
// The language file format: UTF-16 text after a byte-order mark, a header line, then one entry per
// line of three TAB-separated fields (id, English text, translated text).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qs
{

// Translated texts by text id.
using TranslationEntries = std::map<std::int32_t, std::wstring>;

inline constexpr std::wstring_view kTranslationFileHeader = L"#QS_TRANSLATION_FILE";

// Reads the whole content of a language file as UTF-16 code units, the byte-order mark first.
// Nothing when the file has no header line; otherwise its entries, a later entry for an id
// replacing an earlier one. Lines that are not entries are ignored.
std::optional<TranslationEntries> ParseTranslationFile(std::wstring_view content);

} // namespace qs
