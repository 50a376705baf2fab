#pragma once

#include <QString>

namespace quillmend::store {

// How the host composes a contact's full name from its parts, in the profile's name-parser
// style: "E" (first, middle, last), "S" (first, last names; the middle name stays between
// them) or "H" (last name first). The title leads and the suffix ends in every style; empty
// parts leave no extra space. Any other style reads as "E".
class NameComposer
{
public:
    explicit NameComposer(QString style)
        : mStyle(std::move(style))
    {}

    [[nodiscard]] QString compose(const QString &title, const QString &first, const QString &middle,
                                  const QString &last, const QString &suffix) const;

private:
    QString mStyle;
};

} // namespace quillmend::store
