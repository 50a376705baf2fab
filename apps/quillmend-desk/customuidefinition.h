#pragma once

#include "core/error.h"

#include <QList>
#include <QString>

namespace quillmend::desk {

// A button of an add-in's ribbon definition, with the names of the callbacks the host calls
// for it.
struct CustomUiButton
{
    QString id;
    QString label;
    QString tag;
    QString size; // "normal" or "large"
    QString getImage;
    QString onAction;

    friend bool operator==(const CustomUiButton &, const CustomUiButton &) = default;
};

struct CustomUiGroup
{
    QString id;
    QString label;
    QList<CustomUiButton> buttons;

    friend bool operator==(const CustomUiGroup &, const CustomUiGroup &) = default;
};

// A tab as one definition gives it. Its key says which tab it is: "mso:" and the name of a
// built-in tab (idMso), "{namespace}id" for a qualified id (idQ) that several add-ins share,
// or "id:" and the add-in's own id, which is private to that add-in.
struct CustomUiTab
{
    QString key;
    QString label;
    QString insertBeforeMso;
    QString insertAfterMso;
    bool visible = true;
    QList<CustomUiGroup> groups;

    [[nodiscard]] bool isBuiltIn() const { return key.startsWith(u"mso:"); }
    [[nodiscard]] bool isShared() const { return key.startsWith(u'{'); }

    friend bool operator==(const CustomUiTab &, const CustomUiTab &) = default;
};

// The ribbon part of an add-in's custom UI definition (the customUI element of the 2006/01
// schema: ribbon, tabs, tab, group, button). Elements the shell does not draw are passed
// over; a text that is no well-formed definition of that schema is refused with the line and
// column of the fault.
class CustomUiDefinition
{
public:
    static constexpr QStringView Namespace =
        u"http://schemas.microsoft.com/office/2006/01/customui";

    // An empty text is an empty definition: the add-in adds nothing to that ribbon.
    [[nodiscard]] static Result<CustomUiDefinition> parse(const QString &xml);

    [[nodiscard]] const QList<CustomUiTab> &tabs() const { return mTabs; }

private:
    QList<CustomUiTab> mTabs;
};

} // namespace quillmend::desk
