#pragma once
// One shredding run: every file of the list overwritten and deleted, one notification per file.
#include <string>
#include <vector>

#include "QSFramework/ToolRun.h"
#include "QSFramework/Translatable.h"
#include "tools/shredder/ShredResults.h"

namespace qs
{

// Shredder notifications: status events under code 2000, progress texts under code 2006.
enum ShredderNotification : std::uint32_t
{
    kStatusCode = 2000,
    kShredProgressCode = 2006,
    kShreddingStarts = 13,
    kShreddingStopped = 14,
    kShreddingFinished = 15,
};

constexpr wchar_t kShredderLastRunValue[] = L"ShredCleanLastRun";

class CShredRun final : public IToolRun, private CTranslatable
{
public:
    explicit CShredRun(std::vector<std::wstring> paths) : m_paths(std::move(paths)) {}
    void Execute(CToolRunState& state) override;

private:
    std::vector<std::wstring> m_paths;
};

// Reads the file's facts, then shreds it; a file whose attributes cannot be read is left alone.
ShredEntry ShredOne(const std::wstring& path);

} // namespace qs
