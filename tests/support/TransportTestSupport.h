#pragma once
// What the transport and subscription tests share: a trace sink that keeps every line, unique
// mailslot names, the local computer name, and raw access to a mailslot from the platform side.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "QSFramework/com/Handles.h"
#include "QSFramework/ipc/ByteBuffer.h"
#include "QSFramework/ipc/TransportTrace.h"

namespace qstest
{

struct TraceRecord
{
    std::uint32_t level = 0; // 0 for the entry and exit lines
    std::wstring function;
    std::wstring text; // "*** ENTER ***" and "*** LEAVE ***" for the entry and exit lines
};

class RecordingTrace final : public qs::ITransportTrace
{
public:
    bool Enabled(std::uint32_t) noexcept override { return stepsEnabled; }
    void Step(std::uint32_t level, const wchar_t* function, int, std::wstring_view text) noexcept override
    {
        records.push_back({level, function, std::wstring(text)});
    }
    void EntryExit(const wchar_t* function, int, bool enter) noexcept override
    {
        records.push_back({0, function, enter ? L"*** ENTER ***" : L"*** LEAVE ***"});
    }

    bool HasLine(const std::wstring& text) const
    {
        for (const TraceRecord& record : records)
        {
            if (record.level != 0 && record.text == text)
                return true;
        }
        return false;
    }
    // Step lines whose text begins with prefix.
    std::vector<std::wstring> LinesStartingWith(const std::wstring& prefix) const
    {
        std::vector<std::wstring> lines;
        for (const TraceRecord& record : records)
        {
            if (record.level != 0 && record.text.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(record.text);
        }
        return lines;
    }

    std::vector<TraceRecord> records;
    bool stepsEnabled = true;
};

// A mailslot name no other test process uses.
inline std::wstring UniqueMailslotName()
{
    static unsigned counter = 0;
    return L"qs_test_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
}

inline std::wstring LocalComputerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = ARRAYSIZE(name);
    ::GetComputerNameW(name, &length);
    return std::wstring(name, length);
}

// The name with every letter in the other case: the same computer written differently.
inline std::wstring SwapCase(std::wstring text)
{
    for (wchar_t& c : text)
    {
        if (::IsCharUpperW(c))
            c = static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(::CharLowerW(reinterpret_cast<LPWSTR>(c))));
        else if (::IsCharLowerW(c))
            c = static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(::CharUpperW(reinterpret_cast<LPWSTR>(c))));
    }
    return text;
}

inline std::wstring MailslotPath(const std::wstring& name) { return L"\\\\.\\mailslot\\" + name; }

// Writes bytes to a mailslot as one message, the way any sender would.
inline DWORD WriteRawMessage(const std::wstring& name, const qs::ByteBuffer& bytes)
{
    qs::UniqueFile file(::CreateFileW(MailslotPath(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return ::GetLastError();
    DWORD written = 0;
    if (!::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        return ::GetLastError();
    return ERROR_SUCCESS;
}

// A receiving mailslot created directly on the platform, read message by message as raw bytes.
class RawMailslot
{
public:
    explicit RawMailslot(const std::wstring& name)
        : m_slot(::CreateMailslotW(MailslotPath(name).c_str(), 0, 0, nullptr))
    {
    }
    bool IsValid() const { return m_slot.IsValid(); }
    // The messages waiting, oldest first.
    std::vector<qs::ByteBuffer> ReadAll()
    {
        std::vector<qs::ByteBuffer> messages;
        DWORD size = 0;
        while (::GetMailslotInfo(m_slot.Get(), nullptr, &size, nullptr, nullptr) && size != MAILSLOT_NO_MESSAGE)
        {
            qs::ByteBuffer message(size);
            DWORD read = 0;
            if (!::ReadFile(m_slot.Get(), message.data(), size, &read, nullptr))
                break;
            message.resize(read);
            messages.push_back(std::move(message));
        }
        return messages;
    }
    void Close() { m_slot.Reset(); }

private:
    qs::UniqueFile m_slot;
};

// Little-endian bytes written independently of the code under test.
class Bytes
{
public:
    Bytes& U32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes& F64(double value)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        return *this;
    }
    Bytes& Utf16(std::wstring_view text)
    {
        for (wchar_t c : text)
        {
            m_bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
            m_bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        return *this;
    }
    Bytes& Raw(std::initializer_list<std::uint8_t> bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes);
        return *this;
    }
    operator qs::ByteBuffer() const { return m_bytes; }
    const qs::ByteBuffer& Get() const { return m_bytes; }

private:
    qs::ByteBuffer m_bytes;
};

} // namespace qstest
