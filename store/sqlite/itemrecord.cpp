/*
 * Holds a contact item's properties in three forms. A fixed set of columns is kept as one UTF-8
 * buffer with end offsets and converted to text one column at a time, when first read. Every other
 * property is kept in a "rest" map, serialized with `QDataStream` behind a magic number, and a
 * separate sidecar map is encoded the same way. Both maps are decoded only when first needed. A
 * date-time in the rest is kept as its raw encoded bytes until it is read, so an unread time is
 * written back byte for byte. The last column holds the modification stamp as ISO text, followed
 * by a zone id when it has one.
 */
#include "store/sqlite/itemrecord.h"

#include <QDataStream>
#include <QIODevice>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// The order fixes each column's index: the stamp must stay last for `stampColumn`, and
// `splitLegacyRest` fills columns by this order.
const QString columnNames[] = {u"Title"_s,
                               u"FirstName"_s,
                               u"MiddleName"_s,
                               u"LastName"_s,
                               u"Suffix"_s,
                               u"FullName"_s,
                               u"CompanyName"_s,
                               u"FileAs"_s,
                               u"Subject"_s,
                               u"Email1Address"_s,
                               u"Email2Address"_s,
                               u"Email3Address"_s,
                               u"Email1DisplayName"_s,
                               u"Email2DisplayName"_s,
                               u"Email3DisplayName"_s,
                               u"Categories"_s,
                               u"MessageClass"_s,
                               u"LastModificationTime"_s};
static_assert(std::size(columnNames) == ItemRecord::ColumnCount);

// The one column that holds a date-time; the others hold texts.
const int stampColumn = ItemRecord::ColumnCount - 1;

// The search is linear and case-sensitive; -1 marks a property that is not a column, which sends
// it to the rest map instead.
int columnOf(const QString &canonicalName)
{
    for (int i = 0; i < int(std::size(columnNames)); ++i) {
        if (columnNames[i] == canonicalName)
            return i;
    }
    return -1;
}

// Written first in every encoded map and user-field list, where a mismatch reads as damage; the
// fixed stream version keeps the bytes independent of the Qt version at run time.
constexpr quint32 EncodingMagic = 0x514d0001;
constexpr QDataStream::Version EncodingVersion = QDataStream::Qt_6_4;

Error damagedRest()
{
    return Error{ErrorKind::FileDamaged, u"The item's properties are damaged."_s};
}

struct DecodedRest
{
    QVariantMap values;
    QMap<QString, QByteArray> storedTimes;
};

// Reads an encoded map as `decodeMap` does, but keeps each date-time (without a named time
// zone) as the bytes of its encoded value. In this stream version a value is its type id,
// a null flag and the type's own data; a date-time's data is its Julian day, its
// milliseconds, the kind of time it is (local, UTC, fixed offset, named zone) and, for a
// fixed offset, the offset.
Result<DecodedRest> decodeRestMap(const QByteArray &encoded)
{
    DecodedRest rest;
    if (encoded.isEmpty())
        return rest;
    QDataStream stream(encoded);
    stream.setVersion(EncodingVersion);
    quint32 magic = 0;
    quint32 count = 0;
    stream >> magic >> count;
    if (magic != EncodingMagic)
        return damagedRest();
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString key;
        stream >> key;
        // This position lies before the type id, so the value can be rewound and read whole, or
        // copied as raw bytes.
        const qint64 start = stream.device()->pos();
        quint32 type = 0;
        qint8 isNull = 0;
        stream >> type >> isNull;
        // Only non-null date-times are parsed by hand; every other value is rewound and read by
        // the `QVariant` operator.
        if (type == QMetaType::QDateTime && !isNull) {
            qint64 julianDay = 0;
            quint32 milliseconds = 0;
            qint8 timeKind = 0;
            stream >> julianDay >> milliseconds >> timeKind;
            if (timeKind == Qt::OffsetFromUTC) {
                qint32 offset = 0;
                stream >> offset;
            }
            // A named zone's data goes on past the fields read here, so such a time is rewound and
            // read whole. Every other time keeps its bytes from the type id through the last field
            // read.
            if (timeKind != Qt::TimeZone) {
                rest.storedTimes.insert(key, encoded.mid(start, stream.device()->pos() - start));
                continue;
            }
        }
        if (!stream.device()->seek(start))
            return damagedRest();
        QVariant value;
        stream >> value;
        rest.values.insert(key, value);
    }
    // A read failure ends the loop, and it is checked here so that a truncated map counts as
    // damaged rather than partly read.
    if (stream.status() != QDataStream::Ok)
        return damagedRest();
    return rest;
}

// Writes what `decodeRestMap` read, in the form of `encodeMap`, the stored times unchanged.
QByteArray encodeRestMap(const QVariantMap &values, const QMap<QString, QByteArray> &storedTimes)
{
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    stream.setVersion(EncodingVersion);
    // The count covers both parts, so a decoder reads all entries. Each stored time's raw bytes
    // start at its type id, so they read back as an ordinary `QVariant`.
    stream << EncodingMagic << quint32(values.size() + storedTimes.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        stream << it.key() << it.value();
    for (auto it = storedTimes.cbegin(); it != storedTimes.cend(); ++it) {
        stream << it.key();
        stream.writeRawData(it.value().constData(), int(it.value().size()));
    }
    return encoded;
}

} // namespace

std::span<const QString> ItemRecord::columnProperties()
{
    return columnNames;
}

int ItemRecord::columnIndex(const QString &canonicalName)
{
    return columnOf(canonicalName);
}

bool ItemRecord::isPlainTextColumn(int column)
{
    // The two indexes are looked up once and cached for later calls.
    static const int subject = columnOf(u"Subject"_s);
    static const int messageClass = columnOf(u"MessageClass"_s);
    return column >= 0 && column != subject && column != messageClass && column != stampColumn;
}

bool ItemRecord::isColumnProperty(const QString &canonicalName)
{
    return columnOf(canonicalName) >= 0;
}

const QVariantMap &ItemRecord::sidecar() const
{
    if (!mSidecarDecoded) {
        // The flag is set and the bytes are dropped, so from now on `encodedSidecar` encodes the
        // map again.
        mSidecarDecoded = true;
        // A damaged sidecar reads as empty: it holds nothing the item's fields depend on.
        mSidecar = decodeMap(mEncodedSidecar).valueOr({});
        mEncodedSidecar.clear();
    }
    return mSidecar;
}

QVariantMap &ItemRecord::sidecar()
{
    // Decodes through the const overload first, so edits go to the decoded map, which is then what
    // gets encoded.
    static_cast<void>(std::as_const(*this).sidecar());
    return mSidecar;
}

void ItemRecord::setEncodedSidecar(QByteArray encoded)
{
    mEncodedSidecar = std::move(encoded);
    mSidecar.clear();
    // An empty encoding counts as already decoded, to an empty map.
    mSidecarDecoded = mEncodedSidecar.isEmpty();
}

QByteArray ItemRecord::encodedSidecar() const
{
    if (!mSidecarDecoded)
        return mEncodedSidecar;
    // An empty map encodes as empty bytes, which `setEncodedSidecar` reads back as nothing.
    return mSidecar.isEmpty() ? QByteArray() : encodeMap(mSidecar);
}

QVariant ItemRecord::value(const QString &canonicalName) const
{
    if (const int column = columnOf(canonicalName); column >= 0) {
        if (column != stampColumn)
            return columnValue(column);
        // Empty or unparseable stamp text yields an invalid `QVariant` rather than an invalid
        // date-time.
        const QDateTime stamp = stampFromStored(columnValue(column));
        return stamp.isValid() ? QVariant(stamp) : QVariant();
    }
    // Only the one raw time asked for is decoded, if the name is among them.
    decodeRest();
    decodeStoredTime(canonicalName);
    return mRest.value(canonicalName);
}

void ItemRecord::setValue(const QString &canonicalName, const QVariant &value)
{
    if (const int column = columnOf(canonicalName); column >= 0) {
        setColumnValue(column,
                       column == stampColumn ? storedStamp(value.toDateTime()) : value.toString());
        return;
    }
    decodeRest();
    // The raw time is dropped so that the new value replaces it rather than being written next to
    // it; an invalid value or an empty string removes the property.
    mStoredTimes.remove(canonicalName);
    if (!value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        mRest.remove(canonicalName);
    else
        mRest.insert(canonicalName, value);
}

void ItemRecord::setStoredColumns(QByteArray texts, const ColumnEnds &ends)
{
    mStoredColumnTexts = std::move(texts);
    mStoredColumnEnds = ends;
    for (QString &column : mColumns)
        column.clear();
    // Clearing the mask marks every column as not yet converted from the new buffer.
    mConvertedColumns = 0;
}

void ItemRecord::convertColumn(int column) const
{
    // The ends are cumulative byte offsets: with ends 5, 5, 12, column 0 is bytes 0 to 5, column 1
    // is empty, and column 2 is bytes 5 to 12.
    const quint32 begin = column == 0 ? 0 : mStoredColumnEnds[column - 1];
    mColumns[column] = QString::fromUtf8(
        QByteArrayView(mStoredColumnTexts).sliced(begin, mStoredColumnEnds[column] - begin));
    // One bit per column; the 18 columns fit in an unsigned mask.
    mConvertedColumns |= 1u << column;
}

QVariantMap ItemRecord::values() const
{
    decodeRest();
    // Each call erases the time it decodes, so the loop ends; a damaged time is dropped, and
    // `restStatus` reports it.
    while (!mStoredTimes.isEmpty())
        decodeStoredTime(mStoredTimes.firstKey());
    QVariantMap all = mRest;
    for (int i = 0; i < ColumnCount; ++i) {
        // Only non-empty columns are added, and they overwrite any rest entry of the same name.
        if (!columnValue(i).isEmpty())
            all.insert(columnNames[i], value(columnNames[i]));
    }
    return all;
}

void ItemRecord::setEncodedRest(QByteArray encoded)
{
    mEncodedRest = std::move(encoded);
    mRest.clear();
    mStoredTimes.clear();
    mRestDecoded = mEncodedRest.isEmpty();
    // The status is reset so that damage found in earlier bytes does not carry over.
    mRestStatus = {};
}

QByteArray ItemRecord::encodedRest() const
{
    if (!mRestDecoded)
        return mEncodedRest;
    // While any time is still raw, the hand-written form keeps those bytes; otherwise the plain
    // map encoding is used.
    if (!mStoredTimes.isEmpty())
        return encodeRestMap(mRest, mStoredTimes);
    return mRest.isEmpty() ? QByteArray() : encodeMap(mRest);
}

const Status &ItemRecord::restStatus() const
{
    decodeRest();
    return mRestStatus;
}

void ItemRecord::decodeRest() const
{
    if (mRestDecoded)
        return;
    // Marked as decoded even on failure: the error stays in `restStatus`, and decoding is not
    // tried again.
    mRestDecoded = true;
    Result<DecodedRest> decoded = decodeRestMap(mEncodedRest);
    if (decoded) {
        mRest = std::move(decoded->values);
        mStoredTimes = std::move(decoded->storedTimes);
    } else {
        mRestStatus = decoded.error();
    }
    mEncodedRest.clear();
}

void ItemRecord::decodeStoredTime(const QString &canonicalName) const
{
    const auto stored = mStoredTimes.constFind(canonicalName);
    if (stored == mStoredTimes.cend())
        return;
    QDataStream stream(*stored);
    stream.setVersion(EncodingVersion);
    QVariant value;
    stream >> value;
    // A time that fails to read is dropped and marks the rest as damaged.
    if (stream.status() == QDataStream::Ok)
        mRest.insert(canonicalName, value);
    else
        mRestStatus = damagedRest();
    mStoredTimes.erase(stored);
}

QString ItemRecord::storedStamp(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    QString text = value.toString(Qt::ISODateWithMs);
    // ISO text has no space, so `stampFromStored` splits at the first space to find the zone id
    // that is appended here.
    if (value.timeSpec() == Qt::TimeZone)
        text += u' ' + QString::fromUtf8(value.timeZone().id());
    return text;
}

QDateTime ItemRecord::stampFromStored(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    const qsizetype space = stored.indexOf(u' ');
    // Without a space, the ISO text carries its own offset or UTC marker.
    if (space < 0)
        return QDateTime::fromString(stored, Qt::ISODateWithMs);
    const QDateTime inZone = QDateTime::fromString(stored.left(space), Qt::ISODateWithMs);
    // The wall-clock date and time of the ISO part are taken as they read and placed in the named
    // zone.
    return QDateTime(inZone.date(), inZone.time(), QTimeZone(stored.mid(space + 1).toUtf8()));
}

Result<ItemRecord::SplitRest> ItemRecord::splitLegacyRest(const QByteArray &encoded)
{
    Result<DecodedRest> decoded = decodeRestMap(encoded);
    if (!decoded)
        return decoded.error();
    SplitRest split;
    for (int column = 0; column < ColumnCount; ++column) {
        const QString &name = columnNames[column];
        QString stored;
        if (column == stampColumn) {
            // Kept as its encoded value; it is decoded once here to be written as text.
            if (const auto time = decoded->storedTimes.constFind(name);
                time != decoded->storedTimes.cend()) {
                QDataStream stream(*time);
                stream.setVersion(EncodingVersion);
                QVariant value;
                stream >> value;
                if (stream.status() != QDataStream::Ok)
                    return damagedRest();
                stored = storedStamp(value.toDateTime());
                decoded->storedTimes.erase(time);
            }
            // Falls back to a date-time held as an ordinary value, such as one in a named zone;
            // `take` removes it from the rest.
            stored =
                stored.isEmpty() ? storedStamp(decoded->values.take(name).toDateTime()) : stored;
        } else if (column >= NameColumnCount) {
            stored = decoded->values.take(name).toString();
        }
        split.columns.append(stored);
    }
    // Whatever is left over is encoded again as the rest; when nothing is left, the rest stays
    // empty.
    if (!decoded->values.isEmpty() || !decoded->storedTimes.isEmpty())
        split.rest = encodeRestMap(decoded->values, decoded->storedTimes);
    return split;
}

QByteArray ItemRecord::encodeMap(const QVariantMap &map)
{
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    stream.setVersion(EncodingVersion);
    stream << EncodingMagic << map;
    return encoded;
}

Result<QVariantMap> ItemRecord::decodeMap(const QByteArray &encoded)
{
    if (encoded.isEmpty())
        return QVariantMap();
    QDataStream stream(encoded);
    stream.setVersion(EncodingVersion);
    quint32 magic = 0;
    QVariantMap map;
    stream >> magic >> map;
    if (magic != EncodingMagic || stream.status() != QDataStream::Ok)
        return damagedRest();
    return map;
}

QByteArray ItemRecord::encodeUserFields(const QList<UserField> &fields)
{
    if (fields.isEmpty())
        return {};
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    stream.setVersion(EncodingVersion);
    stream << EncodingMagic << quint32(fields.size());
    for (const UserField &field : fields)
        stream << field.name << qint32(field.type) << field.value;
    return encoded;
}

Result<QList<UserField>> ItemRecord::decodeUserFields(const QByteArray &encoded)
{
    QList<UserField> fields;
    if (encoded.isEmpty())
        return fields;
    QDataStream stream(encoded);
    stream.setVersion(EncodingVersion);
    quint32 magic = 0;
    quint32 count = 0;
    stream >> magic >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        UserField field;
        qint32 type = 0;
        stream >> field.name >> type >> field.value;
        field.type = host::UserPropertyType(type);
        fields.append(field);
    }
    // The magic and the stream state are checked only after the loop, and either one turns the
    // whole list into an error.
    if (magic != EncodingMagic || stream.status() != QDataStream::Ok)
        return Error{ErrorKind::FileDamaged, u"The item's user fields are damaged."_s};
    return fields;
}

} // namespace quillmend::store
