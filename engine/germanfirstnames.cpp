/*
 * Asks the German name service, created from the registry, about a name. The service is created
 * lazily, and any exception from creating or asking it turns into a false answer.
 */
#include "engine/germanfirstnames.h"

#include "core/componentregistry.h"
#include "engine/nametext.h"

namespace quillmend {

namespace {

// The service is outside code: whatever goes wrong inside it is taken as no answer.
template<class Question> bool askSafely(Question question)
{
    try {
        return question();
    } catch (...) {
        return false;
    }
}

} // namespace

const GermanNameService *GermanFirstNames::service()
{
    if (!mService) {
        try {
            mService =
                mRegistry.create<GermanNameService>(GermanNameServiceComponentName.toString());
        } catch (...) {
            // A failed creation leaves no service, so the next call tries again.
            mService.reset();
        }
    }
    return mService.get();
}

bool GermanFirstNames::isMan(const QString &name)
{
    const GermanNameService *german = service();
    // A missing service answers false without asking.
    return german && askSafely([&] { return german->IsMenDE(composedName(name)); });
}

bool GermanFirstNames::isWoman(const QString &name)
{
    const GermanNameService *german = service();
    return german && askSafely([&] { return german->IsWomanDE(composedName(name)); });
}

} // namespace quillmend
