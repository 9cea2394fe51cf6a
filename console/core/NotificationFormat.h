#pragma once
// Renders decoded notifications for people (one line) and for programs (one JSON object on one
// line, ASCII only: every other character is written as a \u escape).
#include <cstddef>
#include <string>

#include "console/core/NotificationDecoder.h"

namespace qs
{

// May throw std::bad_alloc.
std::wstring FormatNotificationLine(const Notification& notification);
std::wstring FormatNotificationJson(const Notification& notification);

// A payload that did not decode: its status, the code when it held one, and its size.
std::wstring FormatUndecodedLine(DecodeStatus status, const Notification& partial, std::size_t payloadSize);
std::wstring FormatUndecodedJson(DecodeStatus status, const Notification& partial, std::size_t payloadSize);

// Renders what decoding a payload of payloadSize bytes gave: the notification, or why it could
// not be decoded.
std::wstring FormatDecoded(DecodeStatus status, const Notification& notification, std::size_t payloadSize, bool json);

// Decodes one payload and renders it, or says why it could not be decoded.
std::wstring FormatPayload(const ByteBuffer& payload, bool json);

} // namespace qs
