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
// Inheritable handles the child gets instead of the pipes: a console input to type answers into,
// a file its standard output goes to (out stays empty then).
struct QsctlHandles
{
    HANDLE input = nullptr;
    HANDLE output = nullptr;
    std::wstring currentFolder{}; // the child's current folder; empty: this process's
};

// input: bytes the child reads from a pipe on its standard input; without it (and without
// handles.input), it has none. A child still running after a minute is ended and the test fails.
QsctlRun RunQsctlProcess(const std::vector<std::wstring>& args, const std::vector<std::wstring>& extraEnvironment = {},
                         const std::optional<std::string>& input = std::nullopt, const QsctlHandles& handles = {});

// Runs qsctl.exe as a person at a terminal does: on a Unix pseudo-terminal, under a Wine of this
// prefix, typing keystrokes once the terminal shows typeAfter. out holds what the terminal showed,
// with its control sequences; err stays empty.
QsctlRun RunQsctlAtTerminal(const std::vector<std::wstring>& args, const std::wstring& typeAfter,
                            const std::string& keystrokes);

// The UTF-8 form of text, to compare with what qsctl wrote to a pipe.
std::string Utf8(const std::wstring& text);

// A path as qsctl's JSON writes it, without the quotes: backslashes doubled.
std::string JsonPathText(const std::wstring& path);
