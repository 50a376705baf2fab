#pragma once

#include "core/host/item.h"

#include <QDateTime>

namespace quillmend::host {

// A calendar entry; the birthday and anniversary entries of contacts are of this kind.
class AppointmentItem : public Item
{
public:
    [[nodiscard]] Result<QDateTime> Start() const
    {
        Result<QVariant> value = property(QStringLiteral("Start"));
        if (!value)
            return value.error();
        return value->toDateTime();
    }
    [[nodiscard]] Status setStart(const QDateTime &start)
    {
        return setProperty(QStringLiteral("Start"), start);
    }
};

} // namespace quillmend::host
