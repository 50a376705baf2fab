#pragma once

#include <QString>
#include <QStringList>

namespace quillmend {

// Whether the ";"-separated categories text holds the category: both trimmed, compared
// exactly. A blank category or text never matches.
[[nodiscard]] bool IsCategoryOf(const QString &category, const QString &categories);
[[nodiscard]] bool IsCategoryOfArray(const QString &text, const QStringList &list);
[[nodiscard]] bool IsArrayEmpty(const QStringList &list);
[[nodiscard]] QStringList SortArray(QStringList list);

// Whether a contact with this categories text passes the stored filter. An empty filter
// list while the filter is on stops the run (stopRequested) after telling the user.
[[nodiscard]] bool CheckCategories(const QString &contactCategories);

} // namespace quillmend
