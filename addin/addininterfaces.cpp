#include "addin/addininterfaces.h"

#include "core/addinsession.h"
#include "core/processwide.h"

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

std::shared_ptr<AddInFrontEnd> &frontEndSlot()
{
    std::shared_ptr<AddInFrontEnd> &frontEnd = ProcessWide::session().frontEndSlot();
    if (!frontEnd)
        frontEnd = std::make_shared<WindowlessFrontEnd>();
    return frontEnd;
}

} // namespace

AddInFrontEnd &AddInFrontEnd::current()
{
    return *frontEndSlot();
}

void AddInFrontEnd::set(std::shared_ptr<AddInFrontEnd> frontEnd)
{
    frontEndSlot() = frontEnd ? std::move(frontEnd) : std::make_shared<WindowlessFrontEnd>();
}

} // namespace quillmend::addin
