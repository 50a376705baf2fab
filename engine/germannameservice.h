#pragma once

#include <QString>
#include <QStringView>

namespace quillmend {

// The outside German first-name service. What it knows and how it decides is its own; it
// answers two questions about a name as the caller has it (not lower-cased).
class GermanNameService
{
public:
    virtual ~GermanNameService() = default;
    [[nodiscard]] virtual bool IsMenDE(const QString &name) const = 0;
    [[nodiscard]] virtual bool IsWomanDE(const QString &name) const = 0;
};

inline constexpr QStringView GermanNameServiceComponentName = u"OrvelToolsNames.Connect";

} // namespace quillmend
