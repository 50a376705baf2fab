/*
 * Tests CheckBoxCatFilter_Click, the handler for clicks on the category-filter box, on
 * PipelineFixture's simulated host. Dialog answers are scripted. When the box is checked, the
 * handler asks the dialog service for categories, stores the choice and the box state, and returns
 * whether the box stays checked. When it is unchecked, only the state is stored.
 */
#include "../engine/pipelinefixture.h"

#include "batch/categoryselection.h"
#include "core/host/namespace.h"

using namespace quillmend;
using namespace quillmend::host;
using namespace Qt::StringLiterals;

using CategorySelectionTest = PipelineFixture;

TEST_F(CategorySelectionTest, TheHostsDialogChoosesOnATemporaryContactThatIsThenGone)
{
    startHost();
    set(Key::Categories, u"Business;VIP"_s);
    // Two scripted answers, one for each click below; the second, empty, stands for choosing
    // nothing.
    mDialogs->setCategoryChoices({u"Business, Holiday"_s, u""_s});

    EXPECT_TRUE(CheckBoxCatFilter_Click(mSession, true, *mApplication));
    // The stored value is the dialog's answer with its own separator and spacing, replacing the
    // earlier setting.
    EXPECT_EQ(GetSetting(Key::Categories), u"Business; Holiday"_s);
    EXPECT_TRUE(GetBoolSetting(Key::CheckBoxCatFilter));

    // Choosing nothing unchecks the box.
    EXPECT_FALSE(CheckBoxCatFilter_Click(mSession, true, *mApplication));
    EXPECT_FALSE(GetBoolSetting(Key::CheckBoxCatFilter));

    // The host dialog works on a temporary contact whose subject starts with '~'. Neither the
    // contacts folder nor the deleted items may still hold it.
    for (const auto kind : {DefaultFolder::Contacts, DefaultFolder::DeletedItems})
        for (const ItemPtr &item : itemsOf(defaultFolder(kind)))
            EXPECT_FALSE(item->Subject().value().startsWith(u'~'));
}

TEST_F(CategorySelectionTest, Version9ChoosesFromTheSortedMasterList)
{
    // The profile location comes from this variable for this test only and is removed again at the
    // end.
    qputenv("QUILLMEND_PROFILE", QFile::encodeName(profileDir()));
    startHost(u"German"_s, u"9.0.0.2711"_s);
    mDialogs->setCategoryChoices({u"Geschäftlich;Ideen"_s});

    EXPECT_TRUE(CheckBoxCatFilter_Click(mSession, true, *mApplication));
    EXPECT_EQ(GetSetting(Key::Categories), u"Geschäftlich;Ideen"_s);
    // The host keeps no master list: the default one, sorted, is offered.
    const QStringList offered = mDialogs->offeredCategories();
    // Twenty entries. Order is checked case-insensitively, since the lambda lowers both sides.
    ASSERT_EQ(offered.size(), 20);
    EXPECT_EQ(offered.first(), u"Favoriten"_s);
    EXPECT_EQ(offered.last(), u"Zulieferer"_s);
    EXPECT_TRUE(
        std::is_sorted(offered.begin(), offered.end(), [](const QString &a, const QString &b) {
            return a.toLower() < b.toLower();
        }));
    qunsetenv("QUILLMEND_PROFILE");
}

TEST_F(CategorySelectionTest, UncheckingOnlyStoresTheState)
{
    startHost();
    set(Key::Categories, u"Business"_s);
    // Unchecking returns false, shows no dialog and leaves the stored categories as they were.
    EXPECT_FALSE(CheckBoxCatFilter_Click(mSession, false, *mApplication));
    EXPECT_FALSE(GetBoolSetting(Key::CheckBoxCatFilter));
    EXPECT_EQ(GetSetting(Key::Categories), u"Business"_s);
}
