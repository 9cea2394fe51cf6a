// qsctl copy: copies a file through IFileOp::CopyFile.
#include <string>

#include "QSFramework/com/HResult.h"
#include "console/ComClient.h"
#include "console/FileOpCall.h"
#include "console/core/Report.h"

namespace qsctl
{
namespace
{

int RunCopy(CommandContext& context)
{
    const std::wstring from = context.args.Positional()[0];
    const std::wstring to = context.args.Positional()[1];
    const bool overwrite = !context.args.Has(L"no-overwrite");
    const int exitCode = CallFileOp(context, L"CopyFile(" + from + L", " + to + L")", [&](IFileOp& fileOp) {
        qs::UniqueBstr source;
        qs::UniqueBstr target;
        RETURN_IF_FAILED(MakeBstr(from, source));
        RETURN_IF_FAILED(MakeBstr(to, target));
        return fileOp.CopyFile(source.Get(), target.Get(), overwrite ? VARIANT_FALSE : VARIANT_TRUE);
    });
    if (exitCode != kExitSuccess)
        return exitCode;
    if (context.Json())
    {
        JsonWriter json;
        json.BeginObject().StringField(L"copied", from).StringField(L"to", to).BoolField(L"overwrite", overwrite);
        PrintJson(context, json.EndObject());
    }
    else
    {
        context.out.WriteLine(L"Copied " + from + L" to " + to);
    }
    return kExitSuccess;
}

constexpr OptionSpec kOptions[] = {{L"no-overwrite", L"", L"fail when <to> exists"}, kJsonOption};

const CommandRegistrar kCopy{{
    .name = L"copy",
    .summary = L"Copy a file (IFileOp::CopyFile)",
    .usage = L"<from> <to>",
    .options = kOptions,
    .minPositional = 2,
    .maxPositional = 2,
    .run = &RunCopy,
    .positionalsNameFiles = true,
}};

} // namespace
} // namespace qsctl
