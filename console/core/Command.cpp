#include "console/core/Command.h"

#include <algorithm>
#include <deque>

namespace qsctl
{
namespace
{

// A deque keeps the addresses of registered commands stable.
std::deque<Command>& Registry()
{
    static std::deque<Command> commands;
    return commands;
}

} // namespace

CommandRegistrar::CommandRegistrar(const Command& command) { Registry().push_back(command); }

std::vector<const Command*> RegisteredCommands()
{
    std::vector<const Command*> commands;
    for (const Command& command : Registry())
        commands.push_back(&command);
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command* a, const Command* b) { return a->name < b->name; });
    return commands;
}

const Command* FindCommand(std::wstring_view name)
{
    for (const Command& command : Registry())
    {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

std::wstring_view DuplicateCommandName()
{
    const std::vector<const Command*> commands = RegisteredCommands();
    const auto same = std::adjacent_find(commands.begin(), commands.end(),
                                         [](const Command* a, const Command* b) { return a->name == b->name; });
    return same == commands.end() ? std::wstring_view{} : (*same)->name;
}

} // namespace qsctl
