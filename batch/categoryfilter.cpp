/*
 * Matches a contact's categories text against the stored category filter. CategoryFilter::read
 * takes the filter from the settings, and CheckCategories splits its list at semicolons and asks
 * IsCategoryOf about each entry, needing all of them or any of them to match. The other helpers
 * search, test and sort plain string lists.
 */
#include "batch/categoryfilter.h"

#include "batch/batchrun.h"
#include "core/dialogservice.h"
#include "core/language.h"
#include "core/settingsstore.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quillmend {

bool IsCategoryOf(const QString &category, const QString &categories)
{
    const QString wanted = category.trimmed();
    // Example: "Work" in " Home ; Work" matches, as each part is trimmed; "Wor" does not.
    if (wanted.isEmpty() || categories.trimmed().isEmpty())
        return false;
    const QStringList parts = categories.split(u';');
    return std::any_of(parts.cbegin(), parts.cend(),
                       [&](const QString &part) { return part.trimmed() == wanted; });
}

bool IsCategoryOfArray(const QString &text, const QStringList &list)
{
    const QString wanted = text.trimmed();
    return std::any_of(list.cbegin(), list.cend(),
                       [&](const QString &entry) { return entry.trimmed() == wanted; });
}

bool IsArrayEmpty(const QStringList &list)
{
    return list.isEmpty();
}

QStringList SortArray(QStringList list)
{
    // Ascending by the lower-cased text, every entry, however long the master list.
    std::stable_sort(list.begin(), list.end(),
                     [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    return list;
}

CategoryFilter CategoryFilter::read(const SettingsStore &settings)
{
    CategoryFilter filter;
    filter.on = settings.flag(Key::CheckBoxCatFilter);
    if (filter.on) {
        // With the filter off, all and list keep their defaults, so an off filter carries no list.
        filter.all = settings.flag(Key::OptionButtonAND);
        filter.list = settings.text(Key::Categories).trimmed();
    }
    return filter;
}

bool CheckCategories(const QString &contactCategories, const CategoryFilter &filter, BatchRun &run,
                     const QString &language, DialogService &dialogs)
{
    if (!filter.on)
        return true;
    const bool all = filter.all;
    const QString &list = filter.list;
    QString categories = contactCategories;
    // For languages other than German, commas in the contact's text count as separators too: "A,
    // B" becomes "A; B".
    if (!isGerman(language))
        categories.replace(u',', u';');

    // An empty list means the list could not be read: the user is told, the run stops and this
    // contact fails.
    if (list.isEmpty()) {
        MessageRequest request;
        request.icon = MessageIcon::Error;
        request.text = byLanguage(
            language,
            u"Die Kategorieliste konnte nicht gelesen werden.\r\nBitte kontrollieren Sie den "
            "Kategoriefilter."_s,
            u"The category list could not be read.\r\nPlease check the category filter."_s);
        std::ignore = dialogs.messageBox(request);
        run.requestStop();
        return false;
    }

    const QStringList wanted = list.split(u';');
    const auto isOfContact = [&](const QString &category) {
        return IsCategoryOf(category.trimmed(), categories);
    };
    // Example: list "A;B" with contact "B" fails in AND mode and passes in OR mode; an empty
    // entry, as in "A;;B", never matches, so in AND mode it fails every contact.
    if (all)
        return std::all_of(wanted.cbegin(), wanted.cend(), isOfContact);
    return std::any_of(wanted.cbegin(), wanted.cend(), isOfContact);
}

} // namespace quillmend
