// qsctl delete: deletes one file through IFileOp::DeleteItem.
#include <string>

#include "QSFramework/com/HResult.h"
#include "console/ComClient.h"
#include "console/FileOpCall.h"
#include "console/core/Report.h"

namespace qsctl
{
namespace
{

int RunDelete(CommandContext& context)
{
    const std::wstring path = context.args.Positional()[0];
    const int exitCode = CallFileOp(context, L"DeleteItem(" + path + L")", [&](IFileOp& fileOp) {
        qs::UniqueBstr bstr;
        RETURN_IF_FAILED(MakeBstr(path, bstr));
        return fileOp.DeleteItem(bstr.Get());
    });
    if (exitCode != kExitSuccess)
        return exitCode;
    if (context.Json())
        PrintJson(context, JsonWriter().BeginObject().StringField(L"deleted", path).EndObject());
    else
        context.out.WriteLine(L"Deleted " + path);
    return kExitSuccess;
}

constexpr OptionSpec kOptions[] = {kJsonOption};

const CommandRegistrar kDelete{{
    .name = L"delete",
    .summary = L"Delete one file (IFileOp::DeleteItem); folders are not deleted",
    .usage = L"<path>",
    .options = kOptions,
    .minPositional = 1,
    .maxPositional = 1,
    .run = &RunDelete,
    .positionalsNameFiles = true,
}};

} // namespace
} // namespace qsctl
