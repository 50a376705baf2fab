#pragma once

#include <QString>

namespace quillmend::store {

// The five parts of a person's name as the host keeps them.
struct PersonName
{
    QString title;
    QString first;
    QString middle;
    QString last;
    QString suffix;

    // A salutation or a suffix alone names nobody.
    [[nodiscard]] bool hasName() const
    {
        return !first.isEmpty() || !middle.isEmpty() || !last.isEmpty();
    }

    friend bool operator==(const PersonName &, const PersonName &) = default;
};

// How the host composes a contact's full name from its parts, and splits a full name into
// them, in the profile's name-parser style: "E" (first, middle, last), "S" (first, then last
// names: "Juan García López") or "H" (last name first). The title leads and the suffix ends
// in every style; empty parts leave no extra space. Any other style reads as "E".
// A title without a first, middle or last name composes no full name, so that a salutation
// added to a company never takes the place of the company's name.
class NameComposer
{
public:
    explicit NameComposer(QString style)
        : mStyle(std::move(style))
    {}

    [[nodiscard]] QString compose(const PersonName &name) const;
    // "Last, First Middle" is read as such in every style; known titles ("Dr.", "Herr") lead
    // and known suffixes ("Jr.", "III") end the name; lower-case particles ("van", "de")
    // belong to the last name that follows them.
    [[nodiscard]] PersonName split(const QString &fullName) const;

private:
    QString mStyle;
};

} // namespace quillmend::store
