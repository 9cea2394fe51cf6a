#pragma once
// Runs the built qsctl.exe as a separate process, as a person or a script would, and collects
// its exit code and both outputs.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

struct QsctlRun
{
    DWORD exitCode = 0;
    std::string out; // bytes as written: UTF-8 for a pipe
    std::string err;
};

// Z:\...\build\console\qsctl.exe, found through the build tree CTest names; empty if unknown.
std::wstring QsctlPath();

// extraEnvironment: "NAME=value" entries added to this process's environment for the child.
// input: bytes the child reads from a pipe on its standard input; without it, it has none.
// output: an inheritable handle the child writes its standard output to instead of a pipe (out
// stays empty then).
QsctlRun RunQsctlProcess(const std::vector<std::wstring>& args, const std::vector<std::wstring>& extraEnvironment = {},
                         const std::optional<std::string>& input = std::nullopt, HANDLE output = nullptr);

// The UTF-8 form of text, to compare with what qsctl wrote to a pipe.
std::string Utf8(const std::wstring& text);

// A path as qsctl's JSON writes it, without the quotes: backslashes doubled.
std::string JsonPathText(const std::wstring& path);
