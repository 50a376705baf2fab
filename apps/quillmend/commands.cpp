#include "apps/quillmend/command.h"

using namespace Qt::StringLiterals;

namespace quillmend::cli {

int runSettings(CommandContext &context);

std::span<const Command> commands()
{
    static const Command table[] = {
        {u"settings"_s, u"get APP SECTION KEY | set APP SECTION KEY VALUE | list [APP]"_s,
         u"Reads and writes the per-user settings (names match in any case)"_s, &runSettings},
    };
    return table;
}

} // namespace quillmend::cli
