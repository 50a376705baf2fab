/*
 * Keeps command bars and their controls in memory. Each bar owns a shared list of controls. A
 * control made as a popup owns a nested list of its own, and each control holds a weak link back
 * to the list it sits in, so it can report its position or remove itself without keeping that list
 * alive. Searches go depth first, each control before its children and its children before its
 * next sibling. The collection starts with one visible menu bar that carries the host's built-in
 * popups.
 */
#include "store/storecommandbars.h"

#include "core/host/hosterror.h"

#include <QFileInfo>

#include <utility>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

class ControlList;

// Its properties are plain stored values; only setPicture and setMask check anything, namely that
// the file is readable.
class Control final : public host::CommandBarControl
{
public:
    Control(host::ControlType type, int id, std::weak_ptr<ControlList> siblings);

    [[nodiscard]] host::ControlType Type() const override { return mType; }
    [[nodiscard]] int Id() const override { return mId; }
    // Gives the 1-based position among its siblings, or 0 when the list is gone or no longer holds
    // this control.
    [[nodiscard]] int Index() const override;
    [[nodiscard]] QString Tag() const override { return mTag; }
    void setTag(const QString &tag) override { mTag = tag; }
    [[nodiscard]] QString Caption() const override { return mCaption; }
    void setCaption(const QString &caption) override { mCaption = caption; }
    [[nodiscard]] host::ButtonStyle Style() const override { return mStyle; }
    void setStyle(host::ButtonStyle style) override { mStyle = style; }
    [[nodiscard]] bool BeginGroup() const override { return mBeginGroup; }
    void setBeginGroup(bool beginGroup) override { mBeginGroup = beginGroup; }
    [[nodiscard]] int FaceId() const override { return mFaceId; }
    void setFaceId(int faceId) override { mFaceId = faceId; }
    // Keeps only the path, and only if the file is readable at this moment; no image is loaded.
    [[nodiscard]] Status setPicture(const QString &file) override
    {
        return readable(file, mPicture);
    }
    [[nodiscard]] Status setMask(const QString &file) override { return readable(file, mMask); }
    [[nodiscard]] QString pictureFile() const override { return mPicture; }
    [[nodiscard]] Result<std::shared_ptr<host::CommandBarControlCollection>>
    Controls() const override;
    [[nodiscard]] Status Delete() override;
    // Execute raises the same event that Click() exposes, so it reaches the same handlers as a
    // real click.
    void Execute() override { mClick.raise(); }
    [[nodiscard]] host::HostEvent<> &Click() override { return mClick; }

    // Searches only this control's children, never the control itself.
    [[nodiscard]] host::CommandBarControlPtr find(std::optional<host::ControlType> type, int id,
                                                  const QString &tag) const;

private:
    static Status readable(const QString &file, QString &target)
    {
        if (!QFileInfo(file).isReadable())
            return Error{ErrorKind::LoadFailed, u"Cannot read the picture %1."_s.arg(file)};
        target = file;
        return {};
    }

    host::ControlType mType;
    int mId = 1;
    // Weak, because the list owns its controls through shared pointers; a strong link back would
    // keep both alive.
    std::weak_ptr<ControlList> mSiblings;
    // Null unless the control is a popup, in which case Controls() reports not supported.
    std::shared_ptr<ControlList> mChildren;
    QString mTag;
    QString mCaption;
    host::ButtonStyle mStyle = host::ButtonStyle::Automatic;
    bool mBeginGroup = false;
    int mFaceId = 0;
    QString mPicture;
    QString mMask;
    host::HostEvent<> mClick;
};

// enable_shared_from_this lets Add give each new control a weak link to this list. This requires
// the list to be owned by a shared_ptr before Add is called, which Bar and Control both ensure
// with make_shared.
class ControlList final : public host::CommandBarControlCollection,
                          public std::enable_shared_from_this<ControlList>
{
public:
    [[nodiscard]] int Count() const override { return int(mControls.size()); }
    [[nodiscard]] Result<host::CommandBarControlPtr> Item(int index) const override
    {
        // Indices count from 1. For a list of 3, indices 1 to 3 are valid, and 0 or 4 give an
        // out-of-bounds error.
        if (index < 1 || index > mControls.size())
            return host::indexOutOfBounds(index);
        return host::CommandBarControlPtr(mControls.at(index - 1));
    }
    // The unnamed temporary flag is ignored.
    [[nodiscard]] Result<host::CommandBarControlPtr> Add(host::ControlType type, int id, int before,
                                                         bool) override
    {
        auto control = std::make_shared<Control>(type, id, weak_from_this());
        // before counts from 1. In a list of 3, before 2 makes the new control the second and
        // moves the old second to third. A before of 0 or beyond the end appends.
        if (before >= 1 && before <= mControls.size())
            mControls.insert(before - 1, control);
        else
            mControls.append(control);
        return host::CommandBarControlPtr(control);
    }
    void remove(const Control *control)
    {
        // Matches by address, so only the entry holding this very control goes.
        mControls.removeIf([control](const auto &each) { return each.get() == control; });
    }
    [[nodiscard]] int indexOf(const Control *control) const
    {
        for (int i = 0; i < mControls.size(); ++i) {
            if (mControls.at(i).get() == control)
                return i + 1;
        }
        return 0;
    }
    // An absent type, an id of 0 and an empty tag each act as wildcards. The first match in
    // depth-first order wins, so type Popup with id 0 and no tag returns the first popup on the
    // bar.
    [[nodiscard]] host::CommandBarControlPtr find(std::optional<host::ControlType> type, int id,
                                                  const QString &tag) const
    {
        for (const auto &control : mControls) {
            const bool typeMatches = !type || control->Type() == *type;
            const bool idMatches = id == 0 || control->Id() == id;
            const bool tagMatches = tag.isEmpty() || control->Tag() == tag;
            if (typeMatches && idMatches && tagMatches)
                return control;
            if (auto inner = control->find(type, id, tag))
                return inner;
        }
        return nullptr;
    }

private:
    QList<std::shared_ptr<Control>> mControls;
};

Control::Control(host::ControlType type, int id, std::weak_ptr<ControlList> siblings)
    : mType(type)
    , mId(id)
    , mSiblings(std::move(siblings))
{
    // Only a popup gets a list of children.
    if (type == host::ControlType::Popup)
        mChildren = std::make_shared<ControlList>();
}

int Control::Index() const
{
    const auto siblings = mSiblings.lock();
    return siblings ? siblings->indexOf(this) : 0;
}

Status Control::Delete()
{
    const auto siblings = mSiblings.lock();
    // Fails once the control has already been removed, so a second Delete returns an error rather
    // than succeeding again.
    if (!siblings || siblings->indexOf(this) == 0)
        return host::operationFailed(u"The control is no longer on a bar."_s);
    // The list drops its shared pointer; the control itself lasts as long as a caller still holds
    // one.
    siblings->remove(this);
    return {};
}

Result<std::shared_ptr<host::CommandBarControlCollection>> Control::Controls() const
{
    if (!mChildren)
        return host::notSupported(u"Controls"_s);
    return std::shared_ptr<host::CommandBarControlCollection>(mChildren);
}

host::CommandBarControlPtr Control::find(std::optional<host::ControlType> type, int id,
                                         const QString &tag) const
{
    return mChildren ? mChildren->find(type, id, tag) : nullptr;
}

// The controls list exists from construction, so Controls() never returns null. A new bar starts
// hidden at the position it was given.
class Bar final : public host::CommandBar
{
public:
    Bar(QString name, host::BarPosition position)
        : mName(std::move(name))
        , mPosition(position)
    {}

    [[nodiscard]] QString Name() const override { return mName; }
    [[nodiscard]] std::shared_ptr<host::CommandBarControlCollection> Controls() const override
    {
        return mControls;
    }
    [[nodiscard]] host::CommandBarControlPtr FindControl(std::optional<host::ControlType> type,
                                                         int id, const QString &tag) const override
    {
        return mControls->find(type, id, tag);
    }
    [[nodiscard]] bool Visible() const override { return mVisible; }
    void setVisible(bool visible) override { mVisible = visible; }
    [[nodiscard]] host::BarPosition Position() const override { return mPosition; }
    void setPosition(host::BarPosition position) override { mPosition = position; }
    [[nodiscard]] int RowIndex() const override { return mRowIndex; }
    void setRowIndex(int rowIndex) override { mRowIndex = rowIndex; }
    [[nodiscard]] int Left() const override { return mLeft; }
    void setLeft(int left) override { mLeft = left; }
    [[nodiscard]] int Top() const override { return mTop; }
    void setTop(int top) override { mTop = top; }

private:
    QString mName;
    std::shared_ptr<ControlList> mControls = std::make_shared<ControlList>();
    bool mVisible = false;
    host::BarPosition mPosition = host::BarPosition::Top;
    int mRowIndex = 0;
    int mLeft = 0;
    int mTop = 0;
};

} // namespace

StoreCommandBarCollection::StoreCommandBarCollection()
{
    auto menuBar = std::make_shared<Bar>(u"Menu Bar"_s, host::BarPosition::Top);
    // The menu bar is the only bar made visible here; bars added later start hidden.
    menuBar->setVisible(true);
    // The host's own menus with its built-in identifiers; add-ins place their popups
    // relative to them, Help (30010) above all.
    static constexpr std::pair<int, QStringView> BuiltInPopups[] = {
        {30002, u"&File"},  {30003, u"&Edit"},    {30004, u"&View"}, {30131, u"&Go"},
        {30007, u"&Tools"}, {30005, u"&Actions"}, {30010, u"&Help"}};
    for (const auto &[id, caption] : BuiltInPopups) {
        // before 0 appends, so the popups keep the order of the table.
        if (auto popup = menuBar->Controls()->Add(host::ControlType::Popup, id, 0, false))
            (*popup)->setCaption(caption.toString());
    }
    mBars.append(menuBar);
}

Result<host::CommandBarPtr> StoreCommandBarCollection::Item(const QString &name) const
{
    for (const auto &bar : mBars) {
        // Names compare without regard to case, so "menu bar" finds "Menu Bar".
        if (bar->Name().compare(name, Qt::CaseInsensitive) == 0)
            return bar;
    }
    return Error{ErrorKind::InvalidArgument, u"There is no command bar \"%1\"."_s.arg(name)};
}

Result<host::CommandBarPtr> StoreCommandBarCollection::Add(const QString &name,
                                                           host::BarPosition position, bool)
{
    // Uniqueness is also checked without regard to case, through Item(). The temporary flag is
    // ignored, so every bar lasts as long as the collection.
    if (Item(name))
        return host::operationFailed(u"A command bar \"%1\" exists already."_s.arg(name));
    host::CommandBarPtr bar = std::make_shared<Bar>(name, position);
    mBars.append(bar);
    return bar;
}

} // namespace quillmend::store
