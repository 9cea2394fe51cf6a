// Which arguments of an IDispatch::Invoke call are staged through a value of the declared type.
#include <gtest/gtest.h>

#include <vector>

#include "QSFramework/com/ByRefArguments.h"

namespace qs
{

void PrintTo(const ByRefStaging& s, std::ostream* os)
{
    *os << "{argument " << s.argument << ", type " << s.type << (s.convertIn ? ", in" : "") << "}";
}

} // namespace qs

namespace
{

using qs::ByRefStaging;
using qs::ParameterShape;

constexpr USHORT kIn = PARAMFLAG_FIN;
constexpr USHORT kOut = PARAMFLAG_FOUT;
constexpr USHORT kInOut = PARAMFLAG_FIN | PARAMFLAG_FOUT;
constexpr USHORT kRetval = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
constexpr VARTYPE kByRefVariant = VT_BYREF | VT_VARIANT;

TYPEDESC Pointer(TYPEDESC& pointee) { return TYPEDESC{{&pointee}, VT_PTR}; }

TEST(ByRefArguments, PointerParametersStageAsTheTypeTheyPointTo)
{
    TYPEDESC bstr{{nullptr}, VT_BSTR};
    TYPEDESC i4{{nullptr}, VT_I4};
    TYPEDESC date{{nullptr}, VT_DATE};
    TYPEDESC variant{{nullptr}, VT_VARIANT};
    TYPEDESC userDefined{{nullptr}, VT_USERDEFINED};
    TYPEDESC variantElement{{nullptr}, VT_VARIANT};
    TYPEDESC safeArray{{&variantElement}, VT_SAFEARRAY};
    TYPEDESC pointerToBstr = Pointer(bstr);
    struct Case
    {
        const char* what;
        TYPEDESC type;
        VARTYPE expected;
    } cases[] = {
        {"BSTR*", Pointer(bstr), VT_BSTR},
        {"long*", Pointer(i4), VT_I4},
        {"DATE*", Pointer(date), VT_DATE},
        {"SAFEARRAY(VARIANT)*", Pointer(safeArray), static_cast<VARTYPE>(VT_ARRAY | VT_VARIANT)},
        {"VARIANT* takes a by-reference VARIANT as it is", Pointer(variant), VT_EMPTY},
        {"a pointer to a type the library defines", Pointer(userDefined), VT_EMPTY},
        {"BSTR** is no automation type", Pointer(pointerToBstr), VT_EMPTY},
        {"a plain BSTR is no pointer", bstr, VT_EMPTY},
        {"a pointer with no pointee", TYPEDESC{{nullptr}, VT_PTR}, VT_EMPTY},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qs::StagedPointeeType(c.type), c.expected);
    }
}

TEST(ByRefArguments, OnlyByRefVariantsForOutPointersAreStaged)
{
    // GetResults([out] BSTR*), Fix([in] BSTR, [in] long), Item([in] BSTR, [in, out] long*, [out, retval] BSTR*).
    const std::vector<ParameterShape> getResults = {{kOut, VT_BSTR}};
    const std::vector<ParameterShape> fix = {{kIn, VT_EMPTY}, {kIn, VT_EMPTY}};
    const std::vector<ParameterShape> item = {{kIn, VT_EMPTY}, {kInOut, VT_I4}, {kRetval, VT_BSTR}};
    // Out parameters declared with no direction flags but a pointer type are not [out].
    const std::vector<ParameterShape> undecorated = {{PARAMFLAG_NONE, VT_BSTR}};
    struct Case
    {
        const char* what;
        std::vector<ParameterShape> parameters;
        std::vector<VARTYPE> arguments; // rgvarg order: the last parameter first
        std::vector<DISPID> named;
        std::vector<ByRefStaging> expected;
    } cases[] = {
        {"a script's variable for [out] BSTR*", getResults, {kByRefVariant}, {}, {{0, VT_BSTR, false}}},
        {"a C++ client's VT_BYREF | VT_BSTR goes through as it is", getResults, {VT_BYREF | VT_BSTR}, {}, {}},
        {"a value where a pointer is wanted is left to DispInvoke to refuse", getResults, {VT_BSTR}, {}, {}},
        {"by-reference variables for [in] parameters need nothing", fix, {kByRefVariant, kByRefVariant}, {}, {}},
        {"[in, out] converts the caller's value in", item, {kByRefVariant, kByRefVariant}, {}, {{0, VT_I4, true}}},
        {"the return value is never an argument to stage",
         item,
         {kByRefVariant, kByRefVariant, kByRefVariant},
         {},
         {{1, VT_I4, true}}},
        {"a parameter that is not [out]", undecorated, {kByRefVariant}, {}, {}},
        {"no arguments", getResults, {}, {}, {}},
        {"more arguments than parameters", getResults, {kByRefVariant, kByRefVariant}, {}, {{1, VT_BSTR, false}}},
        {"a named argument finds its parameter by index", item, {kByRefVariant, VT_BSTR}, {1}, {{0, VT_I4, true}}},
        {"a named argument naming no parameter", getResults, {kByRefVariant}, {7}, {}},
        {"a named argument with a negative id", getResults, {kByRefVariant}, {DISPID_PROPERTYPUT}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qs::PlanByRefStaging(c.parameters, c.arguments, c.named), c.expected);
    }
}

} // namespace
