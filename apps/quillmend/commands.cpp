#include "apps/quillmend/command.h"

using namespace Qt::StringLiterals;

namespace quillmend::cli {

std::span<const Command> commands()
{
    static const Command table[] = {
        {u"help"_s, {}, u"Shows this help"_s, nullptr},
    };
    return table;
}

} // namespace quillmend::cli
