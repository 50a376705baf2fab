#pragma once

#include <QString>
#include <QStringList>

namespace quillmend {

class DialogService;
class BatchRun;

// Whether the ";"-separated categories text holds the category: both trimmed, compared
// exactly. A blank category or text never matches.
[[nodiscard]] bool IsCategoryOf(const QString &category, const QString &categories);
[[nodiscard]] bool IsCategoryOfArray(const QString &text, const QStringList &list);
[[nodiscard]] bool IsArrayEmpty(const QStringList &list);
[[nodiscard]] QStringList SortArray(QStringList list);

// Whether a contact with this categories text passes the stored filter. An empty filter
// list while the filter is on stops the run after telling the user.
[[nodiscard]] bool CheckCategories(const QString &contactCategories, BatchRun &run,
                                   const QString &language, DialogService &dialogs);

} // namespace quillmend
