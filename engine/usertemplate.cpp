/*
 * Fills a user's contact template from a host contact. ExpandUserFormat walks the text once, asks
 * a FieldValue callback for each %label%, and tidies the result line by line with tidyLine,
 * LTrimString and RTrimString. GetUserFormat wires that callback to GetContactValue, which finds a
 * label's property and renders it with templateValueText. IsInstalledBCM and GetFieldList probe
 * the host's folder tree and version to choose the field catalogue.
 */
#include "engine/usertemplate.h"

#include "core/host/application.h"
#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/host/namespace.h"
#include "core/host/properties.h"
#include "core/language.h"
#include "core/settingsstore.h"
#include "engine/crlf.h"
#include "engine/nametext.h"
#include "engine/spacetrim.h"
#include "engine/templatefields.h"
#include "engine/textreplace.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

void removeFirst(QString &line, QChar c)
{
    const qsizetype at = line.indexOf(c);
    if (at >= 0)
        line.remove(at, 1);
}

// A line that opens with a bracket loses that bracket and the first matching closing one wherever
// it stands, so "(Firma) Meier" becomes "Firma Meier". The pairs are tried once each, in the
// listed order, before the ends are cut back to letters.
QString tidyLine(QString line)
{
    const std::pair<QChar, QChar> brackets[] = {
        {u'(', u')'}, {u'[', u']'}, {u'{', u'}'}, {u'<', u'>'}};
    for (const auto &[open, close] : brackets) {
        if (line.startsWith(open)) {
            removeFirst(line, open);
            removeFirst(line, close);
        }
    }
    LTrimString(line);
    RTrimString(line);
    return line;
}

// Values outside 0 to 2 appear as their number, so 5 gives "5".
QString genderWord(int value, bool german)
{
    switch (value) {
    case 0:
        return u"(?)"_s;
    case 1:
        return german ? u"(w)"_s : u"(f)"_s;
    case 2:
        return u"(m)"_s;
    default:
        return QString::number(value);
    }
}

QString sensitivityWord(int value, bool german)
{
    switch (value) {
    case 0:
        return u"Normal"_s;
    case 1:
        return german ? u"Persönlich"_s : u"Personal"_s;
    case 2:
        return german ? u"Privat"_s : u"Private"_s;
    case 3:
        return german ? u"Vertraulich"_s : u"Confidential"_s;
    default:
        return QString::number(value);
    }
}

// Empty when the contact has no property of that name or its value cannot be read; otherwise the
// value is rendered by templateValueText under the property's own name.
QString propertyText(const host::ContactItemPtr &contact, const QString &propertyName,
                     const QString &language)
{
    const std::shared_ptr<host::ItemProperty> field = GetContactField(contact, propertyName);
    if (!field)
        return {};
    const Result<QVariant> value = field->Value();
    return value ? templateValueText(*value, field->Name(), language) : QString();
}

// An empty label is refused before the collection is touched; a contact with no user-property
// collection, or no entry of that name, gives empty text.
QString userPropertyText(const host::ContactItemPtr &contact, const QString &name,
                         const QString &language)
{
    if (name.isEmpty())
        return {};
    const std::shared_ptr<host::UserPropertyCollection> properties = contact->UserProperties();
    const std::shared_ptr<host::UserProperty> property =
        properties ? properties->Find(name) : nullptr;
    return property ? templateValueText(property->Value(), name, language) : QString();
}

} // namespace

QString ExpandUserFormat(const QString &format, const FieldValue &valueOf)
{
    // One pass over the template: a value that itself holds "%...%" is taken as it is, and
    // never expanded again (which would grow without bound with repeated placeholders).
    QString result;
    // `from` moves past each closing percent sign, so "a %x% b" appends "a ", then the value of x,
    // then " b". A percent sign with no partner ends the loop, and the rest, that sign included,
    // is copied as it stands.
    for (qsizetype from = 0;;) {
        const qsizetype open = format.indexOf(u'%', from);
        const qsizetype close = open < 0 ? -1 : format.indexOf(u'%', open + 1);
        if (close < 0) {
            result += format.sliced(from);
            break;
        }
        result += format.sliced(from, open - from);
        result += valueOf(format.mid(open + 1, close - open - 1));
        from = close + 1;
    }

    // Only brackets with nothing left between them go: "(%Firma%)" with no company leaves "()",
    // which is removed, while "( )" stays.
    for (const QString &empty : {u"()"_s, u"[]"_s, u"{}"_s, u"<>"_s})
        result.remove(empty);
    replaceAll(result, u"  ", u" ");
    result = trimSpaces(result);
    // Line breaks at either end are peeled off one at a time, so blank first and last lines left
    // by empty fields vanish before the text is split into lines.
    while (result.startsWith(CrLf))
        result.remove(0, CrLf.size());
    while (result.endsWith(CrLf))
        result.chop(CrLf.size());

    QStringList lines = result.split(CrLf);
    for (QString &line : lines)
        line = tidyLine(line);
    return lines.join(CrLf);
}

// Blank lines come back unchanged. Otherwise every character before the first one that
// isNameLetterAt accepts is cut, so ", Hans" becomes "Hans", and a line of punctuation only
// becomes empty.
void LTrimString(QString &line)
{
    if (trimSpaces(line).isEmpty())
        return;
    qsizetype first = 0;
    while (first < line.size() && !isNameLetterAt(line, first))
        ++first;
    line.remove(0, first);
}

void RTrimString(QString &line)
{
    if (trimSpaces(line).isEmpty())
        return;
    qsizetype end = line.size();
    while (end > 0 && !isNameLetterAt(line, end - 1))
        --end;
    line.truncate(end);
}

QString GetUserFormat(const host::ContactItemPtr &contact, const SettingsStore &settings,
                      const QString &language)
{
    return GetUserFormat(contact, settings.text(Key::TextBoxFormat), language);
}

QString GetUserFormat(const host::ContactItemPtr &contact, const QString &format,
                      const QString &language)
{
    return ExpandUserFormat(
        format, [&](const QString &label) { return GetContactValue(contact, label, language); });
}

QString GetContactValue(const host::ContactItemPtr &contact, const QString &label,
                        const QString &language)
{
    if (!contact)
        return {};
    // A smart field is resolved in two steps. Both addresses and both email addresses are read
    // first, each read a full scan of the property list; then the property that smartFieldProperty
    // names from them is read.
    if (const std::optional<SmartField> smart = smartFieldOf(label)) {
        const auto read = [&](const QString &name) {
            return propertyText(contact, name, language);
        };
        const QString kind = chosenAddressKind(read(u"BusinessAddress"_s), read(u"HomeAddress"_s));
        return read(
            smartFieldProperty(*smart, kind, read(u"Email1Address"_s), read(u"Email2Address"_s)));
    }
    if (const std::optional<FieldSource> source = fieldSourceOf(label)) {
        const QString name = source->name.toString();
        return source->kind == FieldSource::Kind::Property
                   ? propertyText(contact, name, language)
                   : userPropertyText(contact, name, language);
    }
    return userPropertyText(contact, label, language);
}

std::shared_ptr<host::ItemProperty> GetContactField(const host::ContactItemPtr &contact,
                                                    const QString &propertyName)
{
    // Indices run from 1 to Count inclusive. Entries that fail to read or are null are skipped,
    // and the first name that matches, ignoring case, wins.
    if (!contact)
        return nullptr;
    const std::shared_ptr<host::ItemPropertyCollection> properties = contact->ItemProperties();
    if (!properties)
        return nullptr;
    for (int i = 1; i <= properties->Count(); ++i) {
        Result<std::shared_ptr<host::ItemProperty>> property = properties->Item(i);
        if (property && *property &&
            (*property)->Name().compare(propertyName, Qt::CaseInsensitive) == 0)
            return *property;
    }
    return nullptr;
}

QString templateValueText(const QVariant &value, const QString &propertyName,
                          const QString &language)
{
    const bool german = isGerman(language);
    // Gender and Sensitivity are matched by property name before the value's type is looked at, so
    // their integers become words; Gender 1 gives "(w)" when isGerman holds and "(f)" otherwise.
    if (propertyName.compare(u"Gender"_s, Qt::CaseInsensitive) == 0 && value.canConvert<int>())
        return genderWord(value.toInt(), german);
    if (propertyName.compare(u"Sensitivity"_s, Qt::CaseInsensitive) == 0 && value.canConvert<int>())
        return sensitivityWord(value.toInt(), german);
    switch (value.typeId()) {
    // A date-time shows only its date part, in the short format of the default QLocale rather than
    // of `language`.
    case QMetaType::QDateTime:
        return QLocale().toString(value.toDateTime().date(), QLocale::ShortFormat);
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::Bool:
        return SettingsStore::boolText(value.toBool());
    default:
        return trimSpaces(value.toString());
    }
}

bool IsInstalledBCM(const host::Application &application)
{
    // Each link of the chain (session, stores, the named top folder, its subfolders) may fail or
    // be null, and any such case answers false.
    const Result<host::NamespacePtr> session = application.Session();
    if (!session || !*session)
        return false;
    const auto stores = (*session)->Folders();
    if (!stores || !*stores)
        return false;
    const Result<host::FolderPtr> bcm = (*stores)->Item(u"Business Contact Manager"_s);
    if (!bcm || !*bcm)
        return false;
    const auto folders = (*bcm)->Folders();
    if (!folders || !*folders)
        return false;
    for (const QString &name : {u"Firmen"_s, u"Accounts"_s}) {
        const Result<host::FolderPtr> folder = (*folders)->Item(name);
        if (folder && *folder)
            return true;
    }
    return false;
}

QString GetFieldList(const host::Application &application, const QString &language)
{
    const bool bcm = IsInstalledBCM(application);
    int version = 0;
    // The version is asked for only when that store is found; a failed read, like a missing store,
    // passes 0.
    if (bcm) {
        const Result<QString> versionText = application.Version();
        version = versionText ? host::hostVersionNumber(*versionText) : 0;
    }
    return GetFieldList(language, bcm, version);
}

} // namespace quillmend
