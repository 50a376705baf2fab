#pragma once

#include <QString>
#include <QStringList>

namespace quillmend {

class SettingsStore;

class DialogService;
class BatchRun;

// Whether the ";"-separated categories text holds the category: both trimmed, compared
// exactly. A blank category or text never matches.
[[nodiscard]] bool IsCategoryOf(const QString &category, const QString &categories);
[[nodiscard]] bool IsCategoryOfArray(const QString &text, const QStringList &list);
[[nodiscard]] bool IsArrayEmpty(const QStringList &list);
[[nodiscard]] QStringList SortArray(QStringList list);

// The category filter as stored: whether it is on, whether a contact needs every category
// of the list or one of them, and the ";"-separated list.
struct CategoryFilter
{
    bool on = false;
    bool all = false;
    QString list; // trimmed

    [[nodiscard]] static CategoryFilter read(const SettingsStore &settings);
};

// Whether a contact with this categories text passes the filter. An empty filter list while
// the filter is on stops the run after telling the user.
[[nodiscard]] bool CheckCategories(const QString &contactCategories, const CategoryFilter &filter,
                                   BatchRun &run, const QString &language, DialogService &dialogs);

} // namespace quillmend
