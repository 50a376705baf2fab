/*
 * Builds the ordered list of ribbon tabs from the shell's built-in tabs and the tabs of add-in
 * definitions. The constructor makes one empty tab per built-in, keyed with the "mso:" prefix.
 * add() appends groups to a built-in tab, merges them into a placed tab with the same key, or
 * records a new placed tab with its anchor. tabs() then sets the placed tabs around the built-ins.
 */
#include "apps/quillmend-desk/ribbonlayout.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quillmend::desk {

RibbonLayout::RibbonLayout(QList<BuiltInTab> builtInTabs)
    : mBuiltIns(std::move(builtInTabs))
{
    // mBuiltInTabs keeps the same indexes as mBuiltIns, which add() relies on when it appends to
    // mBuiltInTabs[index].
    for (const BuiltInTab &builtIn : mBuiltIns)
        mBuiltInTabs.append({u"mso:"_s + builtIn.idMso, builtIn.label, {}});
}

int RibbonLayout::builtInIndex(const QString &idMso) const
{
    for (int i = 0; i < mBuiltIns.size(); ++i) {
        // An empty id never matches, so a tab without insertBeforeMso falls through to
        // insertAfterMso, and one with neither gets -1.
        if (!idMso.isEmpty() && mBuiltIns.at(i).idMso == idMso)
            return i;
    }
    return -1;
}

void RibbonLayout::add(int addIn, const CustomUiDefinition &definition)
{
    for (const CustomUiTab &tab : definition.tabs()) {
        if (!tab.visible)
            continue;
        QList<RibbonGroupLayout> groups;
        for (const CustomUiGroup &group : tab.groups)
            groups.append({addIn, group});
        if (tab.isBuiltIn()) {
            // mid(4) drops the "mso:" prefix; a built-in key naming no shell tab falls through and
            // is placed like an add-in's tab under its own key.
            const int index = builtInIndex(tab.key.mid(4));
            if (index >= 0) {
                mBuiltInTabs[index].groups.append(groups);
                continue;
            }
        }
        // An add-in's own tab is told apart from the same id of another add-in.
        const QString key =
            tab.isShared() || tab.isBuiltIn() ? tab.key : tab.key + u'@' + QString::number(addIn);
        // A plain id "tab1" from add-in 2 is keyed "tab1@2" here, so only shared and built-in keys
        // can meet another add-in's tab.
        auto same = std::find_if(mPlaced.begin(), mPlaced.end(),
                                 [&](const Placed &placed) { return placed.tab.key == key; });
        if (same != mPlaced.end()) {
            same->tab.groups.append(groups);
            continue;
        }
        Placed placed{{key, tab.label, groups}, -1, true};
        // insertBeforeMso wins over insertAfterMso when both name a known built-in tab.
        if (const int before = builtInIndex(tab.insertBeforeMso); before >= 0) {
            placed.anchor = before;
            placed.after = false;
        } else if (const int after = builtInIndex(tab.insertAfterMso); after >= 0) {
            placed.anchor = after;
        }
        mPlaced.append(placed);
    }
}

QList<RibbonTabLayout> RibbonLayout::tabs() const
{
    QList<RibbonTabLayout> tabs;
    const auto placedAt = [&](int anchor, bool after) {
        for (const Placed &placed : mPlaced) {
            if (placed.anchor == anchor && placed.after == after)
                tabs.append(placed.tab);
        }
    };
    // With built-ins Home and Insert, a tab placed before Insert comes out as Home, it, Insert,
    // and unanchored tabs follow them all.
    for (int i = 0; i < mBuiltInTabs.size(); ++i) {
        placedAt(i, false);
        tabs.append(mBuiltInTabs.at(i));
        placedAt(i, true);
    }
    placedAt(-1, true);
    return tabs;
}

} // namespace quillmend::desk
