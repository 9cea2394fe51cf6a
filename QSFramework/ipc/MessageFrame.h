#pragma once
// One mailslot message on the wire: the sender's message number (4 bytes, little-endian), then
// the payload. Senders number their messages 0, 1, 2, ... per transport; a receiver drops a
// message that repeats the number of the one it accepted just before (a write that reached it
// twice). The first message a receiver gets has no predecessor and is always taken.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "QSFramework/ipc/ByteBuffer.h"

namespace qs
{

constexpr std::size_t kMessageNumberSize = 4;
// A message to another computer should not be larger than this, number included.
constexpr std::size_t kRemoteMessageLimit = 424;

// The message number followed by the payload; may throw std::bad_alloc.
ByteBuffer FrameMessage(std::uint32_t number, const ByteBuffer& payload);

enum class FrameVerdict
{
    Accepted,  // payload holds the bytes after the number
    TooShort,  // fewer bytes than a message number
    Duplicate, // same number as the last accepted message, and duplicates are not allowed
};

// The receiver's decision on one message read from the mailslot. number receives the message's
// number unless the message is too short; may throw std::bad_alloc.
FrameVerdict AcceptFrame(const ByteBuffer& frame, std::optional<std::uint32_t> lastAccepted, bool allowDuplicates,
                         std::uint32_t& number, ByteBuffer& payload);

} // namespace qs
