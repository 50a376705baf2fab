#pragma once

#include "core/error.h"
#include "core/host/event.h"
#include "core/host/hostfwd.h"

#include <QString>

#include <memory>
#include <optional>

namespace quillmend::host {

// The host's control types and button styles, by its numbers.
enum class ControlType
{
    Button = 1,
    Popup = 10,
};

enum class ButtonStyle
{
    Automatic = 0,
    Icon = 1,
    Caption = 2,
    IconAndCaption = 3,
};

// A button or popup of a command bar (the toolbars and the menu bar of hosts before the
// ribbon).
class CommandBarControl
{
public:
    virtual ~CommandBarControl() = default;

    [[nodiscard]] virtual ControlType Type() const = 0;
    // The built-in identifier; 1 for controls that add-ins add.
    [[nodiscard]] virtual int Id() const = 0;
    // From 1, the position among its siblings.
    [[nodiscard]] virtual int Index() const = 0;
    [[nodiscard]] virtual QString Tag() const = 0;
    virtual void setTag(const QString &tag) = 0;
    [[nodiscard]] virtual QString Caption() const = 0;
    virtual void setCaption(const QString &caption) = 0;
    [[nodiscard]] virtual ButtonStyle Style() const = 0;
    virtual void setStyle(ButtonStyle style) = 0;
    [[nodiscard]] virtual bool BeginGroup() const = 0;
    virtual void setBeginGroup(bool beginGroup) = 0;
    [[nodiscard]] virtual int FaceId() const = 0;
    virtual void setFaceId(int faceId) = 0;
    // Picture and mask files of the button; a file that cannot be read fails.
    [[nodiscard]] virtual Status setPicture(const QString &file) = 0;
    [[nodiscard]] virtual Status setMask(const QString &file) = 0;
    [[nodiscard]] virtual QString pictureFile() const = 0;
    // The controls of a popup; fails for a button.
    [[nodiscard]] virtual Result<std::shared_ptr<CommandBarControlCollection>> Controls() const = 0;
    // Takes the control off its bar or popup.
    [[nodiscard]] virtual Status Delete() = 0;
    // The front end runs a click; raises `Click`.
    virtual void Execute() = 0;
    [[nodiscard]] virtual HostEvent<> &Click() = 0;
};

class CommandBarControlCollection
{
public:
    virtual ~CommandBarControlCollection() = default;
    [[nodiscard]] virtual int Count() const = 0;
    // From 1.
    [[nodiscard]] virtual Result<CommandBarControlPtr> Item(int index) const = 0;
    // Adds a control before the given position (from 1), or at the end when before is 0.
    [[nodiscard]] virtual Result<CommandBarControlPtr>
    Add(ControlType type, int id = 1, int before = 0, bool temporary = true) = 0;
};

enum class BarPosition
{
    Left = 0,
    Top = 1,
    Right = 2,
    Bottom = 3,
    Floating = 4,
};

class CommandBar
{
public:
    virtual ~CommandBar() = default;

    [[nodiscard]] virtual QString Name() const = 0;
    [[nodiscard]] virtual std::shared_ptr<CommandBarControlCollection> Controls() const = 0;
    // The first control, searched in depth, that matches every criterion given (type, id
    // other than 0, tag not empty); null when there is none.
    [[nodiscard]] virtual CommandBarControlPtr FindControl(std::optional<ControlType> type = {},
                                                           int id = 0,
                                                           const QString &tag = {}) const = 0;
    [[nodiscard]] virtual bool Visible() const = 0;
    virtual void setVisible(bool visible) = 0;
    [[nodiscard]] virtual BarPosition Position() const = 0;
    virtual void setPosition(BarPosition position) = 0;
    [[nodiscard]] virtual int RowIndex() const = 0;
    virtual void setRowIndex(int rowIndex) = 0;
    [[nodiscard]] virtual int Left() const = 0;
    virtual void setLeft(int left) = 0;
    [[nodiscard]] virtual int Top() const = 0;
    virtual void setTop(int top) = 0;
};

// The command bars of one main window; "Menu Bar" is always there.
class CommandBarCollection
{
public:
    virtual ~CommandBarCollection() = default;
    [[nodiscard]] virtual int Count() const = 0;
    // By name, without regard to case.
    [[nodiscard]] virtual Result<CommandBarPtr> Item(const QString &name) const = 0;
    [[nodiscard]] virtual Result<CommandBarPtr> Add(const QString &name, BarPosition position,
                                                    bool temporary = true) = 0;
};

} // namespace quillmend::host
