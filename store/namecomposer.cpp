#include "store/namecomposer.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace quillmend::store {

QString NameComposer::compose(const QString &title, const QString &first, const QString &middle,
                              const QString &last, const QString &suffix) const
{
    const QStringList order = mStyle == u"H" ? QStringList{title, last, first, middle, suffix}
                                             : QStringList{title, first, middle, last, suffix};
    QStringList parts;
    for (const QString &part : order) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts.join(u' ');
}

} // namespace quillmend::store
