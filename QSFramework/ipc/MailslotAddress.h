#pragma once
// Which computer names and mailslot names a sender may be aimed at. A sender's path is
// "\\" + computer + "\mailslot\" + name, and the platform normalises it before opening it: a
// separator, a "." or ".." component, a drive or stream colon or a trailing dot would move the
// path out of the mailslot namespace (onto a file, a volume or a device) or onto another name.
//
// A mailslot name is one component. The platform would take "a\b" as a mailslot in a
// pseudo-folder, but the message-arrived event is named after the mailslot and an event name
// holds no backslash, so such a name could never be connected to anyway.
#include <string_view>

namespace qs
{

// Empty (this computer), "." (this computer's device namespace, reached as if remote), or a
// host name: no separator, colon, wildcard or other character a path gives a meaning to, not
// made of dots only, no leading or trailing space, no trailing dot.
bool IsSafeComputerName(std::wstring_view computerName) noexcept;

// One path component: not empty, not "." or "..", no separator, colon, wildcard or other
// character a path gives a meaning to, no trailing dot or space (the platform would drop it).
bool IsSafeMailslotName(std::wstring_view name) noexcept;

// Both of the above.
bool IsSafeMailslotAddress(std::wstring_view computerName, std::wstring_view name) noexcept;

} // namespace qs
