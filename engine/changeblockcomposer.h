#pragma once

#include "engine/changeblock.h"

#include <QString>
#include <QStringView>

namespace quillmend {

// Composes one block after another into text it keeps, so that a run's report allocates no
// text per contact: the capacity the longest block needed stays for the next ones.
class ChangeBlockComposer
{
public:
    // The block's text as composeChangeBlock() gives it, valid until the next compose().
    [[nodiscard]] QStringView compose(const ChangeBlock &block, BlockLayout layout,
                                      const QString &language, int separatorWidth);

private:
    QString mText;
    // The new entries, composed beside the old ones in the same pass.
    QString mNewEntries;
};

} // namespace quillmend
