#pragma once
// One shredding run: every file of the list overwritten and deleted, one notification per file.
#include <string>
#include <vector>

#include "QSFramework/text/Translatable.h"
#include "QSFramework/tool/ToolRun.h"
#include "tools/shredder/ShredResults.h"

namespace qs
{

constexpr wchar_t kShredderLastRunValue[] = L"ShredCleanLastRun";

class CShredRun final : public IToolRun, private CTranslatable
{
public:
    explicit CShredRun(std::vector<std::wstring> paths) : m_paths(std::move(paths)) {}
    void Execute(CToolRunState& state) override;

private:
    std::vector<std::wstring> m_paths;
};

} // namespace qs
