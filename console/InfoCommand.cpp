// qsctl info: the module's eight classes as the registry and COM see them, and whether setup has
// been run.
#include <string>
#include <vector>

#include "QSFramework/text/GuidText.h"
#include "console/ClassCatalog.h"
#include "console/ComClient.h"
#include "console/core/ErrorText.h"
#include "console/core/Report.h"
#include "console/core/SetupItems.h"

namespace qsctl
{
namespace
{

std::wstring OrDash(const std::wstring& text) { return text.empty() ? L"-" : text; }

std::wstring Failure(std::wstring_view operation, HRESULT hr)
{
    return FormatFailure(operation, hr, DescribeHResult(hr));
}

void WriteErrorMember(JsonWriter& json, std::wstring_view operation, HRESULT hr)
{
    WriteFailureObject(json.Key(L"error"), operation, hr, DescribeHResult(hr));
}

void WriteClassJson(JsonWriter& json, const qs::ModuleClass& moduleClass, const ClassProbe& probe)
{
    json.BeginObject().StringField(L"coclass", moduleClass.coclass).StringField(L"progId", moduleClass.progId);
    json.StringField(L"clsid", qs::GuidText(*moduleClass.clsid));
    json.BoolField(L"progIdRegistered", probe.progIdMatches);
    json.BoolField(L"registered", SUCCEEDED(probe.registration.hr));
    json.StringField(L"module", probe.registration.modulePath);
    json.StringField(L"threadingModel", probe.registration.threadingModel);
    json.BoolField(L"created", SUCCEEDED(probe.createHr));
    json.StringField(L"defaultInterface", probe.defaultInterface);
    if (FAILED(probe.createHr))
        WriteErrorMember(json, L"CoCreateInstance", probe.createHr);
    else if (FAILED(probe.typeInfoHr))
        WriteErrorMember(json, L"IDispatch::GetTypeInfo", probe.typeInfoHr);
    json.EndObject();
}

std::wstring CreatedText(const ClassProbe& probe)
{
    if (FAILED(probe.createHr))
        return L"no: " + Failure(L"CoCreateInstance", probe.createHr);
    if (FAILED(probe.typeInfoHr))
        return L"yes; default interface unknown: " + Failure(L"IDispatch::GetTypeInfo", probe.typeInfoHr);
    return L"yes, default interface " + probe.defaultInterface;
}

void WriteClassText(IOutputStream& out, const qs::ModuleClass& moduleClass, const ClassProbe& probe)
{
    out.WriteLine(std::wstring(moduleClass.progId) + L"  " + qs::GuidText(*moduleClass.clsid));
    if (FAILED(probe.progIdHr))
        out.WriteLine(L"    ProgID           " + Failure(L"CLSIDFromProgID", probe.progIdHr));
    else if (!probe.progIdMatches)
        out.WriteLine(L"    ProgID           registered for another CLSID");
    if (FAILED(probe.registration.hr))
    {
        out.WriteLine(L"    registration     " + Failure(L"opening InprocServer32", probe.registration.hr));
    }
    else
    {
        out.WriteLine(L"    threading model  " + OrDash(probe.registration.threadingModel));
        out.WriteLine(L"    module           " + OrDash(probe.registration.modulePath));
    }
    out.WriteLine(L"    created          " + CreatedText(probe));
}

bool SetupComplete(std::span<const SetupOutcome> setup)
{
    return CountState(setup, SetupState::Present) == setup.size();
}

void WriteSetupJson(JsonWriter& json, std::span<const SetupOutcome> setup)
{
    json.Key(L"setup").BeginObject().BoolField(L"complete", SetupComplete(setup)).Key(L"items");
    WriteSetupOutcomesJson(json, setup);
    json.EndObject();
}

void WriteSetupText(IOutputStream& out, std::span<const SetupOutcome> setup)
{
    if (SetupComplete(setup))
        return;
    out.WriteLine(L"Setup has not been run; qsctl setup creates what is missing (scripts/run runs it):");
    for (const SetupOutcome& outcome : setup)
        if (outcome.state != SetupState::Present)
            out.WriteLine(L"    " + SetupOutcomeLine(outcome));
}

int RunInfo(CommandContext& context)
{
    const std::span<const qs::ModuleClass* const> classes = qs::ModuleClasses();
    std::vector<ClassProbe> probes;
    std::size_t created = 0;
    for (const qs::ModuleClass* moduleClass : classes)
    {
        probes.push_back(ProbeClass(*moduleClass));
        created += SUCCEEDED(probes.back().createHr) ? 1 : 0;
    }
    const std::vector<SetupOutcome> setup = CheckSetup();
    if (context.Json())
    {
        JsonWriter json;
        json.BeginObject();
        WriteSetupJson(json, setup);
        json.Key(L"classes").BeginArray();
        for (std::size_t i = 0; i < classes.size(); ++i)
            WriteClassJson(json, *classes[i], probes[i]);
        json.EndArray().UnsignedField(L"created", created).UnsignedField(L"total", classes.size()).EndObject();
        PrintJson(context, json);
    }
    else
    {
        for (std::size_t i = 0; i < classes.size(); ++i)
            WriteClassText(context.out, *classes[i], probes[i]);
        context.out.WriteLine(std::to_wstring(created) + L" of " + std::to_wstring(classes.size()) +
                              L" classes created.");
        WriteSetupText(context.out, setup);
    }
    if (created == classes.size())
        return kExitSuccess;
    context.err.WriteLine(L"qsctl: some classes cannot be created; is the module registered? (scripts/run "
                          L"builds and registers it)");
    return kExitFailure;
}

constexpr OptionSpec kOptions[] = {kJsonOption};

const CommandRegistrar kInfo{{
    .name = L"info",
    .summary = L"List the module's classes: ProgID, CLSID, threading model, module path, creation",
    .options = kOptions,
    .run = &RunInfo,
    .details = L"Creates one object of each class through CoCreateInstance and names its default interface\n"
               L"from its type information, and says when setup has not been run (qsctl setup --check tells\n"
               L"more). Exits with 1 when any class cannot be created.",
}};

} // namespace
} // namespace qsctl
