#pragma once
// The one error type of the database layer: every database failure becomes a CDbError, and the
// layer's public operations turn it into an HRESULT, so it never crosses an interface.
#include <windows.h>

#include <string>
#include <utility>

namespace qsdb
{

class CDbError
{
public:
    CDbError(HRESULT code, std::wstring message) : Code(code), Message(std::move(message)) {}

    HRESULT Code;
    std::wstring Message;
};

} // namespace qsdb
