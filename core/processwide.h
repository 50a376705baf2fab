#pragma once

#include <csignal>

namespace quillmend {

class AddInSession;

// The only state of this process that is not handed from caller to callee.
//
// The host calls the add-in's entry points (its connection, the ribbon's callbacks, the
// events of the host's objects) with nothing of ours in hand, so those entry points must find
// the connection's session somewhere the host need not know; and a signal handler can only
// leave a flag. Everything else is passed in.
class ProcessWide
{
public:
    // The session whose connection is current: the one installed last, else this process's
    // own headless one.
    [[nodiscard]] static AddInSession &session();

    // While caught, an interrupt (Ctrl+C) only sets a flag that a run reads between
    // contacts; catching starts with the flag clear.
    static void catchInterrupts();
    static void stopCatchingInterrupts();
    [[nodiscard]] static bool isInterrupted();

private:
    friend class SessionScope;
    static AddInSession *install(AddInSession *session);
};

// Makes a session the current one for its lifetime, then puts back the one before.
class SessionScope
{
public:
    explicit SessionScope(AddInSession &session)
        : mPrevious(ProcessWide::install(&session))
    {}
    ~SessionScope() { ProcessWide::install(mPrevious); }
    SessionScope(const SessionScope &) = delete;
    SessionScope &operator=(const SessionScope &) = delete;

private:
    AddInSession *mPrevious;
};

} // namespace quillmend
