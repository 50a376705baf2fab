/*
 * Loads a tab-separated file of first names and their sex into a hash keyed by lower-case name,
 * and answers male or female look-ups from it. It also picks the data file's path and registers a
 * factory that loads the file at each creation. load fails on the first bad line, so a dictionary
 * is either built from the whole file or not made at all. is does the shared look-up behind
 * IsMenDE and IsWomanDE. The factory's calls share one flag, so only the first failure is logged.
 */
#include "apps/germannames/germannamedictionary.h"

#include "core/componentregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

Q_LOGGING_CATEGORY(lcGermanNames, "quillmend.germannames")

} // namespace

Result<std::shared_ptr<GermanNameDictionary>> GermanNameDictionary::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Error{
            ErrorKind::LoadFailed,
            u"German first-name dictionary %1 cannot be read: %2"_s.arg(path, file.errorString())};

    auto dictionary = std::make_shared<GermanNameDictionary>();
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        // Example: "Anna\tfemale" gives tab 4, name "anna" and sex "female". A line without a tab
        // gives -1, and a line that starts with the tab gives 0; the check below rejects both.
        const qsizetype tab = line.indexOf(u'\t');
        const QString name = line.left(tab).toLower();
        const QStringView sex = QStringView(line).mid(tab + 1);
        // The sex must be exactly lower-case "male" or "female", so "Male" fails the whole load.
        if (tab <= 0 || (sex != u"male" && sex != u"female"))
            return Error{
                ErrorKind::FileDamaged,
                u"German first-name dictionary %1, line %2: not a name and its sex"_s.arg(path).arg(
                    lineNumber)};
        dictionary->mNames.insert(name, sex == u"male" ? Sex::Male : Sex::Female);
    }
    return dictionary;
}

bool GermanNameDictionary::is(const QString &name, Sex sex) const
{
    // The query is trimmed and lowered to match the stored keys, so " ANNA " finds "anna". A name
    // that is not listed is neither male nor female.
    const auto it = mNames.constFind(name.trimmed().toLower());
    return it != mNames.cend() && *it == sex;
}

bool GermanNameDictionary::IsMenDE(const QString &name) const
{
    return is(name, Sex::Male);
}

bool GermanNameDictionary::IsWomanDE(const QString &name) const
{
    return is(name, Sex::Female);
}

QString GermanNameDictionary::defaultPath(const QString &programFolder)
{
    const QString configured = qEnvironmentVariable("QUILLMEND_GERMAN_NAMES");
    if (!configured.isEmpty())
        return configured;
    if (!programFolder.isEmpty()) {
        const QString inProgramFolder = QDir(programFolder).filePath(u"germannames.tsv"_s);
        if (QFileInfo::exists(inProgramFolder))
            return inProgramFolder;
    }
    // This is used even when no file exists there; load then reports it as unreadable.
    return QStringLiteral(QUILLMEND_GERMAN_NAMES_INSTALLED);
}

void registerGermanNameService(ComponentRegistry &registry, const QString &path)
{
    // The flag is shared by every call of the factory and lives as long as the factory does.
    auto absenceLogged = std::make_shared<bool>(false);
    registry.registerComponent<GermanNameService>(
        GermanNameServiceComponentName.toString(),
        [path, absenceLogged]() -> std::shared_ptr<GermanNameService> {
            auto dictionary = GermanNameDictionary::load(path);
            if (!dictionary) {
                if (!*absenceLogged)
                    qCWarning(lcGermanNames).noquote()
                        << dictionary.error().description
                        << u"- the German first-name service is absent"_s;
                *absenceLogged = true;
                return nullptr;
            }
            return std::move(dictionary).value();
        });
}

} // namespace quillmend
