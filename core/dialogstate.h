#pragma once

#include <QString>

namespace quillmend {

// What the question dialogs and the dialogs that fill their controls share.
struct DialogState
{
    // Set while a dialog fills its controls or a handler changes a control itself; change
    // handlers neither store nor react while it is set.
    bool loading = false;
};

// The one place of this process that holds it.
class SharedState
{
public:
    [[nodiscard]] static DialogState &dialog();
};

// Sets the loading flag for its lifetime, so that every path that sets it clears it again.
class LoadingGuard
{
public:
    explicit LoadingGuard(DialogState &state);
    // The state of the current session.
    LoadingGuard();
    ~LoadingGuard();
    LoadingGuard(const LoadingGuard &) = delete;
    LoadingGuard &operator=(const LoadingGuard &) = delete;

private:
    DialogState &mState;
    bool mWasLoading = false;
};

} // namespace quillmend
