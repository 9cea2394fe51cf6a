#include "filesystem/OverwritePattern.h"

#include <windows.h>

#include <cstdlib>

namespace qs
{

void CRuntimePatternSource::SeedRandom() { std::srand(::GetTickCount()); }

unsigned CRuntimePatternSource::NextRandom() { return static_cast<unsigned>(std::rand()); }

IPatternSource& SystemPatternSource() noexcept
{
    static CRuntimePatternSource source;
    return source;
}

} // namespace qs
