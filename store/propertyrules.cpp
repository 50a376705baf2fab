/*
 * Reads and writes an item record's properties by name, on the host's terms. A name is resolved
 * against the property table of the item's class, exactly first and then without regard to case.
 * Contacts add derived properties (subject, whole and mailing addresses) and keep full name, name
 * parts and "File as" in step when written. Unset stored values read as their type's empty value,
 * and each write reports whether the record changed.
 */
#include "store/propertyrules.h"

#include "core/host/hosterror.h"

#include <QHash>
#include <QStringList>

#include <map>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

const QStringList addressKinds = {u"Business"_s, u"Home"_s, u"Other"_s};
const QStringList wholeAddresses = {u"BusinessAddress"_s, u"HomeAddress"_s, u"OtherAddress"_s};
const QStringList nameParts = {u"Title"_s, u"FirstName"_s, u"MiddleName"_s, u"LastName"_s,
                               u"Suffix"_s};
const QStringList addressParts = {u"Street"_s,     u"City"_s,    u"State"_s,
                                  u"PostalCode"_s, u"Country"_s, u"PostOfficeBox"_s};
const QString conflictFlag = u"IsConflict"_s;

// Converts to the property's type and stores as unset (an invalid QVariant) the values that read
// back as empty: 0 for numbers, false for booleans and the host's no-date for dates. A bare QDate
// becomes midnight of that day.
QVariant typed(const host::PropertyInfo &info, const QVariant &value)
{
    switch (info.type) {
    case host::PropertyType::DateTime: {
        QDateTime dateTime = value.toDateTime();
        if (!dateTime.isValid() && value.typeId() == QMetaType::QDate)
            dateTime = QDateTime(value.toDate(), QTime(0, 0));
        return host::isNoDate(dateTime) ? QVariant() : QVariant(dateTime);
    }
    case host::PropertyType::Number:
        return value.toInt() == 0 ? QVariant() : QVariant(value.toInt());
    case host::PropertyType::Boolean:
        return value.toBool() ? QVariant(true) : QVariant();
    case host::PropertyType::Text:
        break;
    }
    return value.toString();
}

// The counterpart of typed: what a read returns for an unset property of each type.
QVariant unsetValue(const host::PropertyInfo &info, const QDateTime &noDate)
{
    switch (info.type) {
    case host::PropertyType::DateTime:
        return noDate;
    case host::PropertyType::Number:
        return 0;
    case host::PropertyType::Boolean:
        return false;
    case host::PropertyType::Text:
        break;
    }
    return QString();
}

// A contact without a subject of its own is named by its full name, or else its company.
QString contactSubject(const ItemRecord &record)
{
    // The three column indexes are looked up once and tried in order; the first non-empty value
    // wins.
    static const int columns[] = {ItemRecord::columnIndex(u"Subject"_s),
                                  ItemRecord::columnIndex(u"FullName"_s),
                                  ItemRecord::columnIndex(u"CompanyName"_s)};
    for (const int column : columns) {
        if (const QString &value = record.columnValue(column); !value.isEmpty())
            return value;
    }
    return {};
}

bool isUnset(const QVariant &value)
{
    // An empty string counts as unset like an invalid value, so a cleared text and one never set
    // compare equal in store.
    return !value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

PersonName partsOf(const ItemRecord &record)
{
    const auto part = [&](const QString &name) { return record.value(name).toString(); };
    return {part(u"Title"_s), part(u"FirstName"_s), part(u"MiddleName"_s), part(u"LastName"_s),
            part(u"Suffix"_s)};
}

void setParts(ItemRecord &record, const PersonName &name)
{
    record.setValue(u"Title"_s, name.title);
    record.setValue(u"FirstName"_s, name.first);
    record.setValue(u"MiddleName"_s, name.middle);
    record.setValue(u"LastName"_s, name.last);
    record.setValue(u"Suffix"_s, name.suffix);
}

} // namespace

const QList<host::PropertyInfo> &PropertyRules::propertiesOf(host::ItemClass kind)
{
    switch (kind) {
    case host::ItemClass::Contact:
        return host::contactProperties();
    case host::ItemClass::Appointment:
        return host::appointmentProperties();
    case host::ItemClass::DistributionList:
        return host::distributionListProperties();
    case host::ItemClass::Mail:
        break;
    }
    return host::mailProperties();
}

QString PropertyRules::messageClassOf(host::ItemClass kind)
{
    switch (kind) {
    case host::ItemClass::Contact:
        return u"IPM.Contact"_s;
    case host::ItemClass::Appointment:
        return u"IPM.Appointment"_s;
    case host::ItemClass::DistributionList:
        return u"IPM.DistList"_s;
    case host::ItemClass::Mail:
        break;
    }
    return u"IPM.Note"_s;
}

Result<host::PropertyInfo> PropertyRules::lookUp(const ItemRecord &record,
                                                 const QString &name) const
{
    // Looked up for every read of a walk: by the exact name first, then without regard to case.
    struct Index
    {
        QHash<QString, qsizetype> exact;
        QHash<QString, qsizetype> folded;
    };
    // Built once, on the first lookup, for all four item classes.
    static const auto indexes = [] {
        std::map<host::ItemClass, Index> byKind;
        for (const host::ItemClass kind :
             {host::ItemClass::Contact, host::ItemClass::Appointment, host::ItemClass::Mail,
              host::ItemClass::DistributionList}) {
            const QList<host::PropertyInfo> &properties = propertiesOf(kind);
            Index &index = byKind[kind];
            for (qsizetype i = 0; i < properties.size(); ++i) {
                index.exact.insert(properties.at(i).name, i);
                // When two names fold to the same key, the later one in the table keeps the folded
                // slot.
                index.folded.insert(properties.at(i).name.toCaseFolded(), i);
            }
        }
        return byKind;
    }();
    // Tries an exact match, then a case-folded one; a name found by neither is reported as not
    // supported.
    const Index &index = indexes.at(record.itemClass);
    auto found = index.exact.constFind(name);
    if (found == index.exact.cend()) {
        found = index.folded.constFind(name.toCaseFolded());
        if (found == index.folded.cend())
            return host::notSupported(name);
    }
    return propertiesOf(record.itemClass).at(*found);
}

Result<bool> PropertyRules::isConflict(const ItemRecord &record) const
{
    // Profiles whose version text starts with "9" have no conflict flag, for reads and writes
    // alike.
    if (mVersionText.startsWith(u'9'))
        return host::notSupported(conflictFlag);
    return record.isConflict;
}

QString PropertyRules::mailingKind(const ItemRecord &record) const
{
    // The first kind with any address part wins, in the order Business, Home, Other; with no parts
    // at all, the result is "Other".
    for (const QString &kind : addressKinds) {
        if (!composedAddress(record, kind).isEmpty())
            return kind;
    }
    return u"Other"_s;
}

QString PropertyRules::composedAddress(const ItemRecord &record, const QString &kind) const
{
    const auto part = [&](const QString &name) {
        return record.value(kind + u"Address"_s + name).toString().trimmed();
    };
    // City, state and postal code share one line: "Bonn", no state and "53111" give "Bonn 53111".
    // Every part is trimmed, empty lines are dropped, and the lines are joined with CR LF.
    QString cityLine = part(u"City"_s);
    if (const QString state = part(u"State"_s); !state.isEmpty())
        cityLine += (cityLine.isEmpty() ? QString() : u", "_s) + state;
    if (const QString postalCode = part(u"PostalCode"_s); !postalCode.isEmpty())
        cityLine += (cityLine.isEmpty() ? QString() : u" "_s) + postalCode;
    QStringList lines;
    for (const QString &line :
         {part(u"Street"_s), part(u"PostOfficeBox"_s), cityLine, part(u"Country"_s)}) {
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines.join(u"\r\n"_s);
}

Result<QVariant> PropertyRules::read(const ItemRecord &record, const QString &name) const
{
    // The name fields, addresses, display names and categories of a contact are read most, on
    // every contact of a walk; they are plain stored texts.
    if (record.itemClass == host::ItemClass::Contact) {
        // These columns are returned as stored before any lookup, so neither the name table nor
        // the record's rest status is consulted for them.
        if (const int column = ItemRecord::columnIndex(name); ItemRecord::isPlainTextColumn(column))
            return QVariant(record.columnValue(column));
    }
    if (name.compare(conflictFlag, Qt::CaseInsensitive) == 0) {
        Result<bool> conflict = isConflict(record);
        if (!conflict)
            return conflict.error();
        return QVariant(*conflict);
    }
    Result<host::PropertyInfo> info = lookUp(record, name);
    if (!info)
        return info.error();
    const QString &canonical = info->name;
    // The rest of the record is checked only for properties outside its columns; damage there
    // fails the read.
    if (!ItemRecord::isColumnProperty(canonical)) {
        if (const Status &damaged = record.restStatus(); !damaged)
            return damaged.error();
    }
    if (canonical == u"Class")
        return QVariant(int(record.itemClass));
    if (canonical == u"EntryID")
        return QVariant(record.entryId);
    if (canonical == u"MessageClass") {
        const QString stored = record.value(canonical).toString();
        // A record with no stored message class reads as the default for its item class.
        return QVariant(stored.isEmpty() ? messageClassOf(record.itemClass) : stored);
    }
    if (record.itemClass == host::ItemClass::Contact) {
        if (canonical == u"Subject")
            return QVariant(contactSubject(record));
        if (canonical.startsWith(u"Mailing"_s))
            return read(record, mailingKind(record) + canonical.mid(7));
        if (const qsizetype whole = wholeAddresses.indexOf(canonical); whole >= 0)
            return QVariant(composedAddress(record, addressKinds.at(whole)));
    }
    const QVariant stored = record.value(canonical);
    // Unset values read as unsetValue gives them, with the host's no-date for dates.
    return isUnset(stored) ? unsetValue(*info, host::noDate()) : stored;
}

host::ContactTexts PropertyRules::contactTexts(const ItemRecord &record) const
{
    using Member = QString host::ContactTexts::*;
    using host::ContactTexts;
    // Each text that is a column as it stands, by the column's index.
    static const QList<std::pair<int, Member>> columns = [] {
        const std::pair<QString, Member> named[] = {
            {u"Title"_s, &ContactTexts::Title},
            {u"FirstName"_s, &ContactTexts::FirstName},
            {u"MiddleName"_s, &ContactTexts::MiddleName},
            {u"LastName"_s, &ContactTexts::LastName},
            {u"Suffix"_s, &ContactTexts::Suffix},
            {u"FullName"_s, &ContactTexts::FullName},
            {u"CompanyName"_s, &ContactTexts::CompanyName},
            {u"FileAs"_s, &ContactTexts::FileAs},
            {u"Email1Address"_s, &ContactTexts::Email1Address},
            {u"Email2Address"_s, &ContactTexts::Email2Address},
            {u"Email3Address"_s, &ContactTexts::Email3Address},
            {u"Email1DisplayName"_s, &ContactTexts::Email1DisplayName},
            {u"Email2DisplayName"_s, &ContactTexts::Email2DisplayName},
            {u"Email3DisplayName"_s, &ContactTexts::Email3DisplayName},
            {u"Categories"_s, &ContactTexts::Categories}};
        QList<std::pair<int, Member>> indexed;
        for (const auto &[name, member] : named)
            indexed.append({ItemRecord::columnIndex(name), member});
        return indexed;
    }();
    ContactTexts texts;
    for (const auto &[column, member] : columns)
        texts.*member = record.columnValue(column);
    // Subject is no column: it is derived like a read of "Subject".
    texts.Subject = contactSubject(record);
    return texts;
}

QString PropertyRules::composedFullName(const PersonName &parts) const
{
    // Each part set on a new contact composes the full name again; parts that name nobody
    // leave its empty full name as it is, which is what the composer gives them.
    return mComposer.compose(parts);
}

bool PropertyRules::store(ItemRecord &record, const host::PropertyInfo &info,
                          const QVariant &value) const
{
    const QVariant converted = typed(info, value);
    const QVariant before = record.value(info.name);
    // Writing the same value, or unset over unset, reports no change and leaves the record
    // untouched.
    if ((isUnset(before) && isUnset(converted)) || before == converted)
        return false;
    record.setValue(info.name, converted);
    return true;
}

QString PropertyRules::defaultFileAs(const ItemRecord &record) const
{
    return mDefaultFileAs.compose(partsOf(record), record.value(u"CompanyName"_s).toString(),
                                  record.value(u"FullName"_s).toString());
}

bool PropertyRules::writeName(ItemRecord &record, const host::PropertyInfo &info,
                              const QVariant &value) const
{
    const QString &canonical = info.name;
    const PersonName before = partsOf(record);
    // Only a contact that was never saved follows its name with its "File as"; one that
    // has been filed keeps what it was filed as.
    const bool fileAsFollows =
        record.rowId == 0 && record.value(u"FileAs"_s).toString() == defaultFileAs(record);
    bool changed = store(record, info, value);
    // A full name set anew is split into the parts; so is one set again while the parts hold
    // no name, which is how a contact whose parts were never filled gets them.
    if (canonical == u"FullName" && (changed || !before.hasName())) {
        const QString fullName = value.toString().trimmed();
        // A company's own name is no person's: the parts stay empty, so that the contact stays
        // a company.
        const QString company = record.value(u"CompanyName"_s).toString().trimmed();
        // A full name equal to the company name keeps only the old title: with FullName and
        // CompanyName both "Northwind", the name parts are cleared.
        const PersonName parts = !fullName.isEmpty() && fullName == company
                                     ? PersonName{before.title, {}, {}, {}, {}}
                                     : mComposer.split(fullName);
        // The parts are rewritten only when the split gives something different, so an unchanged
        // full name leaves them alone.
        if (parts != before) {
            setParts(record, parts);
            changed = true;
        }
    } else if (nameParts.contains(canonical) &&
               (changed || record.value(u"FullName"_s).toString().isEmpty())) {
        // Setting a part composes the full name again; so does setting a part to the value it
        // has while the full name is empty, which is how a caller asks for a fresh one. Parts
        // that hold no name (a salutation alone) leave a full name they never made, such as a
        // company's, as it is.
        const QString composed = mComposer.compose(partsOf(record));
        // Parts that name nobody leave alone a full name they did not make; if the parts named
        // someone before, the full name is cleared with them.
        if (!composed.isEmpty() || before.hasName())
            record.setValue(u"FullName"_s, composed);
        changed = true;
    }
    if (fileAsFollows && changed)
        record.setValue(u"FileAs"_s, defaultFileAs(record));
    return changed;
}

Result<bool> PropertyRules::write(ItemRecord &record, const QString &name,
                                  const QVariant &value) const
{
    if (name.compare(conflictFlag, Qt::CaseInsensitive) == 0) {
        if (mVersionText.startsWith(u'9'))
            return host::notSupported(conflictFlag);
        // Reports a change only when the flag flips.
        const bool changed = record.isConflict != value.toBool();
        record.isConflict = value.toBool();
        return changed;
    }
    Result<host::PropertyInfo> info = lookUp(record, name);
    if (!info)
        return info.error();
    // Unlike reads, writes are refused for damage in the rest of the record whatever the property,
    // columns included.
    if (Status damaged = record.restStatus(); !damaged)
        return damaged.error();
    const QString &canonical = info->name;
    // These are maintained by the store, so writing them fails.
    if (canonical == u"Class" || canonical == u"EntryID" || canonical == u"CreationTime" ||
        canonical == u"LastModificationTime")
        return host::operationFailed(u"The property \"%1\" cannot be written."_s.arg(canonical));
    if (record.itemClass != host::ItemClass::Contact)
        return store(record, *info, value);

    if (canonical.startsWith(u"Mailing"_s))
        return write(record, mailingKind(record) + canonical.mid(7), value);
    for (const QString &kind : addressKinds) {
        if (canonical != kind + u"Address"_s)
            continue;
        // A whole address is kept as given, in the street; its other parts are cleared.
        if (composedAddress(record, kind) == value.toString())
            return false;
        for (const QString &part : addressParts)
            record.setValue(kind + u"Address"_s + part, QVariant());
        record.setValue(kind + u"AddressStreet"_s, value.toString());
        return true;
    }
    // CompanyName is routed here as well, so that an unsaved contact whose "File as" follows its
    // name gets it composed again.
    if (nameParts.contains(canonical) || canonical == u"FullName" || canonical == u"CompanyName")
        return writeName(record, *info, value);
    return store(record, *info, value);
}

} // namespace quillmend::store
