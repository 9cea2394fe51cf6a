#include "QSFramework/ipc/MessageFrame.h"

namespace qs
{

ByteBuffer FrameMessage(std::uint32_t number, const ByteBuffer& payload)
{
    ByteBuffer frame;
    frame.reserve(kMessageNumberSize + payload.size());
    AppendU32(frame, number);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

FrameVerdict AcceptFrame(const ByteBuffer& frame, std::optional<std::uint32_t> lastAccepted, bool allowDuplicates,
                         std::uint32_t& number, ByteBuffer& payload)
{
    ByteReader reader(frame);
    if (!reader.ReadU32(number))
        return FrameVerdict::TooShort;
    if (lastAccepted == number && !allowDuplicates)
        return FrameVerdict::Duplicate;
    payload.assign(frame.begin() + kMessageNumberSize, frame.end());
    return FrameVerdict::Accepted;
}

} // namespace qs
