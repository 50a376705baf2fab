/*
 * Parses customUI ribbon XML into CustomUiDefinition tabs and merges several add-ins' definitions
 * into a RibbonLayout that starts from built-in tabs. The helpers build a one-tab, one-group,
 * one-button definition and parse text while recording any parse error as a test failure. Tab keys
 * show how ids resolve: an idQ gives the namespace in braces followed by the local name, a plain
 * id gives "id:" followed by the id, and an idMso gives "mso:" followed by the id.
 * RibbonLayout::add takes an add-in index and a parsed definition, and tabs() returns the merged
 * order that the last three tests check.
 */
#include "apps/quillmend-desk/customuidefinition.h"
#include "apps/quillmend-desk/ribbonlayout.h"

#include <gtest/gtest.h>

using namespace quillmend;
using namespace quillmend::desk;
using namespace Qt::StringLiterals;

namespace {

// Key that the parser is expected to give a tab whose idQ prefix resolves to the namespace
// OrvelTools: the namespace in braces, then the local name.
const QString SharedTab = u"{OrvelTools}OrvelTools.Tab"_s;

// A definition as an add-in of the maker gives it: one tab shared through the namespace
// "OrvelTools", placed before the built-in tab named, with one group of one button.
QString sharedTabDefinition(const QString &insertBefore, const QString &group,
                            const QString &button, const QString &tabLabel = u"Orvel-Tools"_s)
{
    // arg fills the placeholders in order: %1 is insertBeforeMso, %2 the tab label, %3 both the
    // group id and its label, and %4 the button id and the end of its label. Prefix x maps to
    // OrvelTools, so idQ "x:OrvelTools.Tab" yields SharedTab.
    return uR"(<customUI xmlns="http://schemas.microsoft.com/office/2006/01/customui" xmlns:x="OrvelTools">)"
           uR"(<ribbon><tabs><tab insertBeforeMso="%1" idQ="x:OrvelTools.Tab" label="%2" visible="true">)"
           uR"(<group id="%3" label="%3" visible="true">)"
           uR"(<button id="%4" label="Label of %4" getImage="GetPicture" size="large" onAction="OnButton" />)"
           uR"(</group></tab></tabs></ribbon></customUI>)"_s.arg(insertBefore, tabLabel, group,
                                                                 button);
}

// Returns the definition, or an empty one after a non-fatal failure that prints the parser's
// description, so the test keeps running and fails on its later checks instead of dereferencing an
// error.
CustomUiDefinition parsed(const QString &xml)
{
    const auto definition = CustomUiDefinition::parse(xml);
    EXPECT_TRUE(definition.ok()) << (definition ? ""
                                                : definition.error().description.toStdString());
    return definition ? *definition : CustomUiDefinition();
}

// Collects each tab's label in layout order, so a whole ordering can be compared in one assertion.
QStringList labelsOf(const QList<RibbonTabLayout> &tabs)
{
    QStringList labels;
    for (const RibbonTabLayout &tab : tabs)
        labels.append(tab.label);
    return labels;
}

// Home before Add-ins, given as pairs of built-in id and label; the placement cases name these
// ids, and TabMail is deliberately absent.
RibbonLayout builtInTabs()
{
    return RibbonLayout({{u"TabHome"_s, u"Home"_s}, {u"TabAddIns"_s, u"Add-ins"_s}});
}

} // namespace

// The groups and buttons of a shared tab come through with their attributes, and the tab is marked
// shared because it was given by idQ.
TEST(CustomUiDefinitionTest, SharedTabGroupAndButtonAreRead)
{
    const CustomUiDefinition definition =
        parsed(sharedTabDefinition(u"TabAddIns"_s, u"QuillmendGroup"_s, u"Quillmend"_s));
    ASSERT_EQ(definition.tabs().size(), 1);
    const CustomUiTab &tab = definition.tabs().first();
    EXPECT_EQ(tab.key, SharedTab);
    EXPECT_TRUE(tab.isShared());
    EXPECT_EQ(tab.label, u"Orvel-Tools"_s);
    EXPECT_EQ(tab.insertBeforeMso, u"TabAddIns"_s);
    ASSERT_EQ(tab.groups.size(), 1);
    // A group's plain id gains the "id:" prefix, while its label stays as written.
    EXPECT_EQ(tab.groups.first().id, u"id:QuillmendGroup"_s);
    EXPECT_EQ(tab.groups.first().label, u"QuillmendGroup"_s);
    // Button fields compare positionally: id, label, an empty field for the attribute the
    // definition leaves out, size, the getImage callback and the onAction callback.
    EXPECT_EQ(tab.groups.first().buttons,
              (QList<CustomUiButton>{{u"Quillmend"_s, u"Label of Quillmend"_s, u""_s, u"large"_s,
                                      u"GetPicture"_s, u"OnButton"_s}}));
}

TEST(CustomUiDefinitionTest, QualifiedIdsResolveThroughTheirOwnPrefix)
{
    // The same namespace under another prefix is the same tab; a prefix declared on the tab
    // itself counts as well.
    const CustomUiDefinition definition = parsed(
        uR"(<c:customUI xmlns:c="http://schemas.microsoft.com/office/2006/01/customui" xmlns:o="OrvelTools">)"
        uR"(<c:ribbon><c:tabs><c:tab idQ="o:OrvelTools.Tab" label="A"/>)"
        uR"(<c:tab xmlns:y="Other" idQ="y:OrvelTools.Tab" label="B"/>)"
        uR"(<c:tab idMso="TabHome"/></c:tabs></c:ribbon></c:customUI>)"_s);
    // The second tab's prefix y is declared on that tab element itself and resolves to Other, so
    // the same local name gives a different key.
    ASSERT_EQ(definition.tabs().size(), 3);
    EXPECT_EQ(definition.tabs().at(0).key, SharedTab);
    EXPECT_EQ(definition.tabs().at(1).key, u"{Other}OrvelTools.Tab"_s);
    // idMso yields the "mso:" key and marks the tab as built in.
    EXPECT_EQ(definition.tabs().at(2).key, u"mso:TabHome"_s);
    EXPECT_TRUE(definition.tabs().at(2).isBuiltIn());
}

// Only ribbon tabs, groups and plain buttons in the customUI namespace survive; commands,
// separators, menus together with their inner buttons, anything with visible="false", and elements
// under another namespace are all dropped without error.
TEST(CustomUiDefinitionTest, WhatTheShellDoesNotDrawIsPassedOver)
{
    const CustomUiDefinition definition = parsed(
        uR"(<?xml version="1.0"?><customUI xmlns="http://schemas.microsoft.com/office/2006/01/customui">)"
        uR"(<commands><command idMso="FileSave" enabled="false"/></commands>)"
        uR"(<ribbon startFromScratch="false"><tabs><tab id="Mine" label="Mine">)"
        uR"(<group id="G" label="G"><separator id="s"/><button id="Shown" label="Shown"/>)"
        uR"(<button id="Hidden" label="Hidden" visible="false"/><menu id="m"><button id="inner"/></menu></group>)"
        uR"(<group id="H" visible="false"><button id="InHidden"/></group>)"
        uR"(</tab></tabs></ribbon><extra xmlns="urn:other"><tab id="not-ours"/></extra></customUI>)"_s);
    // The tab inside extra belongs to urn:other, so the one counted tab is Mine.
    ASSERT_EQ(definition.tabs().size(), 1);
    EXPECT_EQ(definition.tabs().first().key, u"id:Mine"_s);
    ASSERT_EQ(definition.tabs().first().groups.size(), 1);
    // Of group G's four children only the button "Shown" is both plain and visible; group H is
    // dropped as a whole because it is hidden.
    ASSERT_EQ(definition.tabs().first().groups.first().buttons.size(), 1);
    EXPECT_EQ(definition.tabs().first().groups.first().buttons.first().id, u"Shown"_s);
}

// Null or whitespace-only text parses successfully to an empty definition instead of an error.
TEST(CustomUiDefinitionTest, EmptyTextAddsNothing)
{
    EXPECT_TRUE(parsed(QString()).tabs().isEmpty());
    EXPECT_TRUE(parsed(u"  "_s).tabs().isEmpty());
}

TEST(CustomUiDefinitionTest, MalformedDefinitionsAreRefusedWithTheirPlace)
{
    // Declares prefix x but leaves head unclosed, so each case appends the rest of a document to
    // it.
    const QString head =
        uR"(<customUI xmlns="http://schemas.microsoft.com/office/2006/01/customui" xmlns:x="OrvelTools">)"_s;
    const struct
    {
        const char *name;
        QString xml;
        QString expected;
    } cases[] = {
        {"not well-formed", head + u"<ribbon><tabs><tab id=\"a\"></tabs></ribbon></customUI>"_s,
         u"line 1"_s},
        {"cut off", head + u"<ribbon><tabs>"_s, u"line 1"_s},
        {"no customUI root", u"<ribbon/>"_s, u"customUI"_s},
        {"another namespace", u"<customUI xmlns=\"urn:wrong\"/>"_s, u"customUI"_s},
        {"undeclared prefix",
         head + u"<ribbon><tabs><tab idQ=\"y:T\"/></tabs></ribbon></customUI>"_s, u"y:T"_s},
        {"qualified id without a name",
         head + u"<ribbon><tabs><tab idQ=\"x:\"/></tabs></ribbon></customUI>"_s, u"x:"_s},
        {"tab without id", head + u"<ribbon><tabs><tab label=\"T\"/></tabs></ribbon></customUI>"_s,
         u"exactly one of id"_s},
        {"tab with two ids",
         head + u"<ribbon><tabs><tab id=\"a\" idMso=\"TabHome\"/></tabs></ribbon></customUI>"_s,
         u"exactly one of id"_s},
        {"second root", head + u"</customUI><customUI/>"_s, u"line 1"_s},
    };
    // Besides the case's fragment, every description must also begin with "line ", which holds for
    // the structural errors too.
    for (const auto &[name, xml, expected] : cases) {
        // Adds the case name to any failure reported inside this iteration.
        SCOPED_TRACE(name);
        const auto definition = CustomUiDefinition::parse(xml);
        ASSERT_FALSE(definition.ok());
        EXPECT_TRUE(definition.error().description.contains(expected))
            << definition.error().description.toStdString();
        EXPECT_TRUE(definition.error().description.startsWith(u"line "_s));
    }
}

// Placement follows insertBeforeMso or insertAfterMso when the named built-in tab exists; with no
// attribute, or with TabMail, which builtInTabs lacks, X is appended after all built-in tabs.
TEST(RibbonLayoutTest, TabsArePlacedByTheBuiltInTabTheyName)
{
    const struct
    {
        const char *name;
        QString attribute;
        QStringList expected;
    } cases[] = {
        {"before Home", uR"(insertBeforeMso="TabHome")"_s, {u"X"_s, u"Home"_s, u"Add-ins"_s}},
        {"before Add-ins", uR"(insertBeforeMso="TabAddIns")"_s, {u"Home"_s, u"X"_s, u"Add-ins"_s}},
        {"after Home", uR"(insertAfterMso="TabHome")"_s, {u"Home"_s, u"X"_s, u"Add-ins"_s}},
        {"after Add-ins", uR"(insertAfterMso="TabAddIns")"_s, {u"Home"_s, u"Add-ins"_s, u"X"_s}},
        {"no place", u""_s, {u"Home"_s, u"Add-ins"_s, u"X"_s}},
        {"a tab the shell lacks",
         uR"(insertBeforeMso="TabMail")"_s,
         {u"Home"_s, u"Add-ins"_s, u"X"_s}},
    };
    for (const auto &[name, attribute, expected] : cases) {
        SCOPED_TRACE(name);
        // Each case starts from a fresh layout, because add changes the layout it is called on.
        RibbonLayout layout = builtInTabs();
        layout.add(
            0,
            parsed(uR"(<customUI xmlns="http://schemas.microsoft.com/office/2006/01/customui">)"
                   uR"(<ribbon><tabs><tab id="X" label="X" %1/></tabs></ribbon></customUI>)"_s.arg(
                       attribute)));
        EXPECT_EQ(labelsOf(layout.tabs()), expected);
    }
}

// Two add-ins giving the same idQ key merge into one tab, and the groups are appended in the order
// of the add calls, each tagged with its add-in index.
TEST(RibbonLayoutTest, SharedTabOfSeveralAddInsIsOneTab)
{
    RibbonLayout layout = builtInTabs();
    layout.add(0, parsed(sharedTabDefinition(u"TabAddIns"_s, u"First"_s, u"One"_s)));
    // The second definition asks for TabHome and the label "Renamed"; both are ignored, so the tab
    // stays before Add-ins as "Orvel-Tools".
    layout.add(1, parsed(sharedTabDefinition(u"TabHome"_s, u"Second"_s, u"Two"_s, u"Renamed"_s)));
    const QList<RibbonTabLayout> tabs = layout.tabs();
    // The first definition decides label and place.
    EXPECT_EQ(labelsOf(tabs), (QStringList{u"Home"_s, u"Orvel-Tools"_s, u"Add-ins"_s}));
    const RibbonTabLayout &shared = tabs.at(1);
    EXPECT_EQ(shared.key, SharedTab);
    ASSERT_EQ(shared.groups.size(), 2);
    EXPECT_EQ(shared.groups.at(0).addIn, 0);
    EXPECT_EQ(shared.groups.at(0).group.label, u"First"_s);
    EXPECT_EQ(shared.groups.at(1).addIn, 1);
    EXPECT_EQ(shared.groups.at(1).group.buttons.first().id, u"Two"_s);
}

// One definition is added for two add-ins: the plain-id tab Own appears once per add-in after the
// built-in tabs, the groups on idMso TabAddIns join that built-in tab, and the hidden tab Gone
// adds nothing, which leaves four labels.
TEST(RibbonLayoutTest, PlainIdsStayWithTheirAddInAndBuiltInTabsTakeGroups)
{
    const QString mine =
        uR"(<customUI xmlns="http://schemas.microsoft.com/office/2006/01/customui"><ribbon><tabs>)"
        uR"(<tab id="Tab" label="Own"><group id="G" label="G"/></tab>)"
        uR"(<tab idMso="TabAddIns"><group id="Extra" label="Extra"/></tab>)"
        uR"(<tab id="Gone" label="Gone" visible="false"/>)"
        uR"(</tabs></ribbon></customUI>)"_s;
    RibbonLayout layout = builtInTabs();
    layout.add(0, parsed(mine));
    layout.add(1, parsed(mine));
    const QList<RibbonTabLayout> tabs = layout.tabs();
    EXPECT_EQ(labelsOf(tabs), (QStringList{u"Home"_s, u"Add-ins"_s, u"Own"_s, u"Own"_s}));
    ASSERT_EQ(tabs.at(1).groups.size(), 2);
    EXPECT_TRUE(tabs.at(1).isBuiltIn());
    // Groups joining a built-in tab keep the order of the add calls, 0 then 1.
    EXPECT_EQ(tabs.at(1).groups.at(0).addIn, 0);
    EXPECT_EQ(tabs.at(1).groups.at(1).addIn, 1);
    // Both Own tabs come from identical text, yet their keys differ, so a plain id's layout key is
    // not the id alone.
    EXPECT_NE(tabs.at(2).key, tabs.at(3).key);
}
