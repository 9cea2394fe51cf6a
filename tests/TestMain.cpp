// Every test program runs its cases on one single-threaded apartment, as the module's clients do.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(init))
        return 2;
    const int result = RUN_ALL_TESTS();
    ::CoUninitialize();
    return result;
}
