#pragma once
// Where the secure overwrite takes its random bytes: the third pass's byte and the addends of a
// compressed file's rewrite. Tests fix the draws.
namespace qs
{

class IPatternSource
{
public:
    // Reseeded once per overwrite, then drawn from.
    virtual void SeedRandom() = 0;
    virtual unsigned NextRandom() = 0;

protected:
    ~IPatternSource() = default;
};

// The C run-time generator, seeded with the tick count.
class CRuntimePatternSource : public IPatternSource
{
public:
    virtual ~CRuntimePatternSource() = default;
    void SeedRandom() override;
    unsigned NextRandom() override;
};

// The running module's pattern source.
IPatternSource& SystemPatternSource() noexcept;

} // namespace qs
