#pragma once
// The suite's activity journal: a separate in-process component that records who did what and
// when. The module only writes to it (LogActivity); what it stores and how is the component's own.
#include <windows.h>
#include <oaidl.h>

namespace qs
{

// {99539A52-79C3-4B72-B66A-7285CB4978AB}
inline constexpr CLSID kActivityJournalClsid{
    0x99539A52, 0x79C3, 0x4B72, {0xB6, 0x6A, 0x72, 0x85, 0xCB, 0x49, 0x78, 0xAB}};
// {21C71834-A61C-4B15-961E-45C6ED87AB58}
inline constexpr IID kActivityJournalIid{0x21C71834, 0xA61C, 0x4B15, {0x96, 0x1E, 0x45, 0xC6, 0xED, 0x87, 0xAB, 0x58}};

// The journal's interface as the module calls it. Method-table entries, counted from the start of
// the table: 0 to 2 IUnknown, 3 to 6 IDispatch, 7 Reserved7, 8 Open, 9 Reserved9, 10 WriteEntry.
// The order of the declarations below is that order; the client calls only Open and WriteEntry.
struct IActivityJournal : public IDispatch
{
    // Entry 7: the component's own; the module never calls it.
    virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
    // Entry 8: made ready for one entry, before WriteEntry.
    virtual HRESULT STDMETHODCALLTYPE Open() = 0;
    // Entry 9: the component's own; the module never calls it.
    virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
    // Entry 10: records one entry. date is local time as an automation date; message may be null.
    virtual HRESULT STDMETHODCALLTYPE WriteEntry(DATE date, BSTR computerName, BSTR source, LONG kind, LONG eventId,
                                                 BSTR message) = 0;
};

} // namespace qs
