/*
 * Answers registry reads from the profile's settings. Two value names, each under one key path,
 * map to profile fields: the name-parser style and the category master list. Every other read
 * returns an empty optional rather than an error.
 */
#include "store/profileregistrysource.h"

#include "core/host/application.h"
#include "store/storesession.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

bool samePath(const QString &a, const QString &b)
{
    // Keys compare alike whatever their slashes, trailing separators or case: "software/x/"
    // matches "Software\X".
    const auto normalised = [](QString path) {
        path.replace(u'/', u'\\');
        while (path.endsWith(u'\\'))
            path.chop(1);
        return path;
    };
    return normalised(a).compare(normalised(b), Qt::CaseInsensitive) == 0;
}

std::optional<RegistryValue> text(const QString &value)
{
    RegistryValue result;
    result.type = RegistryValue::Type::String;
    result.text = value;
    return result;
}

} // namespace

Result<std::optional<RegistryValue>> ProfileRegistrySource::read(const QString &keyPath,
                                                                 const QString &valueName) const
{
    const Profile &profile = mSession->profile();
    // The Contact key carries the number hostVersionNumber derives from versionText, so profiles
    // of different versions answer under different keys.
    const int version = host::hostVersionNumber(profile.versionText);
    const QString contactKey =
        u"Software\\Microsoft\\Office\\%1.0\\Outlook\\Contact"_s.arg(version);
    if (samePath(keyPath, contactKey) &&
        valueName.compare(u"NameParserStyle"_s, Qt::CaseInsensitive) == 0)
        return text(profile.nameParserStyle);
    if (samePath(keyPath, u"Software\\Microsoft\\Office\\9.0\\Outlook\\Categories"_s) &&
        valueName.compare(u"MasterList"_s, Qt::CaseInsensitive) == 0 &&
        !profile.categoryMasterList.isEmpty())
        return text(profile.categoryMasterList);
    return std::optional<RegistryValue>();
}

} // namespace quillmend::store
