#pragma once

#include "core/host/commandbars.h"

#include <QList>

#include <memory>

namespace quillmend::store {

// The command bars of one main window, kept in memory for the front end to draw. Every
// window starts with an empty "Menu Bar"; temporary bars and controls vanish with it.
class StoreCommandBarCollection final : public host::CommandBarCollection
{
public:
    StoreCommandBarCollection();

    [[nodiscard]] int Count() const override { return int(mBars.size()); }
    [[nodiscard]] Result<host::CommandBarPtr> Item(const QString &name) const override;
    [[nodiscard]] Result<host::CommandBarPtr> Add(const QString &name, host::BarPosition position,
                                                  bool temporary = true) override;
    [[nodiscard]] const QList<host::CommandBarPtr> &bars() const { return mBars; }

private:
    QList<host::CommandBarPtr> mBars;
};

} // namespace quillmend::store
