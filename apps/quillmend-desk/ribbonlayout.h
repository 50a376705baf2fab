#pragma once

#include "apps/quillmend-desk/customuidefinition.h"

#include <QList>
#include <QString>

namespace quillmend::desk {

// A group on a tab of the shell's ribbon, with the add-in whose callbacks its buttons call
// (the position of the add-in in the shell's list of loaded add-ins).
struct RibbonGroupLayout
{
    int addIn = -1;
    CustomUiGroup group;
};

struct RibbonTabLayout
{
    QString key;
    QString label;
    QList<RibbonGroupLayout> groups;

    [[nodiscard]] bool isBuiltIn() const { return key.startsWith(u"mso:"); }
};

// The tabs of the ribbon: the shell's built-in tabs and the tabs of the add-ins'
// definitions. A tab of an add-in goes before the built-in tab its insertBeforeMso names or
// after the one its insertAfterMso names (after the tabs already placed there), else after
// every built-in tab. Definitions that name the same shared tab (the same qualified id) or a
// built-in tab put their groups on that one tab, in the order the add-ins were loaded; the
// first definition of a shared tab decides its label and place.
class RibbonLayout
{
public:
    struct BuiltInTab
    {
        QString idMso;
        QString label;
    };

    explicit RibbonLayout(QList<BuiltInTab> builtInTabs);

    // Adds the tabs of one add-in's definition. A tab with a plain id is the add-in's own
    // and is never shared.
    void add(int addIn, const CustomUiDefinition &definition);

    [[nodiscard]] QList<RibbonTabLayout> tabs() const;

private:
    struct Placed
    {
        RibbonTabLayout tab;
        int anchor = -1; // the built-in tab it is placed at; -1 after all of them
        bool after = true;
    };

    [[nodiscard]] int builtInIndex(const QString &idMso) const;

    QList<BuiltInTab> mBuiltIns;
    QList<RibbonTabLayout> mBuiltInTabs;
    QList<Placed> mPlaced;
};

} // namespace quillmend::desk
