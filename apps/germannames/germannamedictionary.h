#pragma once

#include "core/error.h"
#include "engine/germannameservice.h"

#include <QHash>
#include <QString>

#include <memory>

namespace quillmend {

class ComponentRegistry;

// The German first-name service: a dictionary of German first names with their sex, read
// from a data file of lines "name<TAB>male" or "name<TAB>female" (UTF-8). A later line for
// the same name replaces an earlier one. Names match without regard to case.
class GermanNameDictionary final : public GermanNameService
{
public:
    enum class Sex
    {
        Male,
        Female
    };

    [[nodiscard]] static Result<std::shared_ptr<GermanNameDictionary>> load(const QString &path);

    [[nodiscard]] bool IsMenDE(const QString &name) const override;
    [[nodiscard]] bool IsWomanDE(const QString &name) const override;
    [[nodiscard]] qsizetype size() const { return mNames.size(); }

    // The data file: $QUILLMEND_GERMAN_NAMES when set, else "germannames.tsv" in the program
    // folder given (the build tree lays one out like the installed one), else the one the
    // install step put into the data folder of the install prefix.
    [[nodiscard]] static QString defaultPath(const QString &programFolder = QString());

private:
    [[nodiscard]] bool is(const QString &name, Sex sex) const;

    QHash<QString, Sex> mNames;
};

// Makes the service known under its component name. Each creation loads the data file; a
// missing or unreadable file creates nothing, so that the service counts as absent. Callers
// try again at each look-up, so the absence is logged for the first failed creation only.
void registerGermanNameService(ComponentRegistry &registry,
                               const QString &path = GermanNameDictionary::defaultPath());

} // namespace quillmend
