#include "addin/addininterfaces.h"

#include "core/addinsession.h"

namespace quillmend::addin {

namespace {

// The front end of a process without windows: there is nothing to open or to find.
class WindowlessFrontEnd final : public AddInFrontEnd
{
public:
    void ShowFrmChange() override {}
    bool restoreWindow(const QString &) override { return false; }
    void CallSetLanguage(const QString &) override {}
    [[nodiscard]] qint64 hostMainWindowHandle() const override { return 0; }
};

std::shared_ptr<AddInFrontEnd> &frontEndSlot(AddInSession &session)
{
    std::shared_ptr<AddInFrontEnd> &frontEnd = session.frontEndSlot();
    if (!frontEnd)
        frontEnd = std::make_shared<WindowlessFrontEnd>();
    return frontEnd;
}

} // namespace

AddInFrontEnd &AddInFrontEnd::of(AddInSession &session)
{
    return *frontEndSlot(session);
}

void AddInFrontEnd::set(AddInSession &session, std::shared_ptr<AddInFrontEnd> frontEnd)
{
    frontEndSlot(session) = frontEnd ? std::move(frontEnd) : std::make_shared<WindowlessFrontEnd>();
}

} // namespace quillmend::addin
