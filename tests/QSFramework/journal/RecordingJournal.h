#pragma once
// A stand-in for the suite's activity journal, served from inside the test process under the
// journal's CLSID. Its method table is laid out by hand, entry by entry, independent of the
// module's interface declaration: a call reaches Open only through entry 8 and WriteEntry only
// through entry 10 (its date a double), and a call on any other entry past IUnknown is counted as
// stray.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <cstddef>
#include <string>
#include <vector>

#include "QSFramework/journal/ActivityJournal.h"

namespace qs::test
{

struct RecordedEntry
{
    int instance = 0;    // which creation, counted from 1
    bool opened = false; // entry 8 had been called on that instance before
    DATE date = 0.0;
    std::wstring computerName;
    std::wstring source;
    LONG kind = 0;
    LONG eventId = 0;
    bool messageIsNull = true;
    std::wstring message;
};

// What the journal is told to answer and what it saw.
struct JournalRecord
{
    HRESULT createResult = S_OK;
    bool offersJournalInterface = true;
    HRESULT openResult = S_OK;
    HRESULT writeResult = S_OK;

    int created = 0;
    LONG live = 0; // instances not yet released to zero
    int opens = 0;
    int strayCalls = 0;
    std::vector<RecordedEntry> entries;
};

inline std::wstring BstrText(BSTR text) { return text ? std::wstring(text, ::SysStringLen(text)) : std::wstring(); }

class RecordingJournal
{
public:
    // Creates one instance and hands out riid on it; the creation reference is dropped.
    static HRESULT Create(JournalRecord& record, REFIID riid, void** ppv)
    {
        auto* journal = new RecordingJournal(record);
        const HRESULT hr = QueryInterface(journal, riid, ppv);
        Release(journal);
        return hr;
    }

private:
    using StrayEntry = HRESULT(STDMETHODCALLTYPE*)(RecordingJournal*);
    struct MethodTable
    {
        HRESULT(STDMETHODCALLTYPE* queryInterface)(RecordingJournal*, REFIID, void**);
        ULONG(STDMETHODCALLTYPE* addRef)(RecordingJournal*);
        ULONG(STDMETHODCALLTYPE* release)(RecordingJournal*);
        StrayEntry entries3To7[5];
        HRESULT(STDMETHODCALLTYPE* open)(RecordingJournal*);
        StrayEntry entry9;
        HRESULT(STDMETHODCALLTYPE* writeEntry)(RecordingJournal*, DATE, BSTR, BSTR, LONG, LONG, BSTR);
    };
    static_assert(offsetof(MethodTable, open) == 8 * sizeof(void*));
    static_assert(offsetof(MethodTable, writeEntry) == 10 * sizeof(void*));
    static_assert(sizeof(MethodTable) == 11 * sizeof(void*));

    explicit RecordingJournal(JournalRecord& record) : m_record(&record), m_instance(++record.created)
    {
        ++record.live;
    }

    static HRESULT STDMETHODCALLTYPE QueryInterface(RecordingJournal* self, REFIID riid, void** ppv)
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        const bool journal = self->m_record->offersJournalInterface && ::IsEqualIID(riid, qs::kActivityJournalIid);
        if (!journal && !::IsEqualIID(riid, IID_IUnknown))
            return E_NOINTERFACE;
        AddRef(self);
        *ppv = self;
        return S_OK;
    }
    static ULONG STDMETHODCALLTYPE AddRef(RecordingJournal* self) { return ++self->m_refs; }
    static ULONG STDMETHODCALLTYPE Release(RecordingJournal* self)
    {
        const ULONG refs = --self->m_refs;
        if (refs == 0)
        {
            --self->m_record->live;
            delete self;
        }
        return refs;
    }
    static HRESULT STDMETHODCALLTYPE Stray(RecordingJournal* self)
    {
        ++self->m_record->strayCalls;
        return E_NOTIMPL;
    }
    static HRESULT STDMETHODCALLTYPE Open(RecordingJournal* self)
    {
        ++self->m_record->opens;
        self->m_opened = true;
        return self->m_record->openResult;
    }
    static HRESULT STDMETHODCALLTYPE WriteEntry(RecordingJournal* self, DATE date, BSTR computerName, BSTR source,
                                                LONG kind, LONG eventId, BSTR message)
    {
        self->m_record->entries.push_back({self->m_instance, self->m_opened, date, BstrText(computerName),
                                           BstrText(source), kind, eventId, message == nullptr, BstrText(message)});
        return self->m_record->writeResult;
    }

    static constexpr MethodTable kMethodTable{
        &QueryInterface, &AddRef, &Release, {&Stray, &Stray, &Stray, &Stray, &Stray}, &Open, &Stray, &WriteEntry};

    const MethodTable* m_methods = &kMethodTable; // first, where a caller looks for the method table
    JournalRecord* m_record;
    int m_instance;
    ULONG m_refs = 1;
    bool m_opened = false;
};

// The journal's class object, registered for the test process with CoRegisterClassObject.
class RecordingJournalFactory : public IClassFactory
{
public:
    explicit RecordingJournalFactory(JournalRecord& record) : m_record(record) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (!::IsEqualIID(riid, IID_IUnknown) && !::IsEqualIID(riid, IID_IClassFactory))
            return E_NOINTERFACE;
        AddRef();
        *ppv = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // The factory lives as long as the fixture that registers it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (FAILED(m_record.createResult))
            return m_record.createResult;
        return RecordingJournal::Create(m_record, riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    JournalRecord& m_record;
};

} // namespace qs::test
