#pragma once

#include "core/error.h"
#include "core/host/itemclass.h"
#include "core/host/properties.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

#include <array>
#include <span>

namespace quillmend::store {

struct UserField
{
    QString name;
    host::UserPropertyType type = host::UserPropertyType::Text;
    QVariant value;

    friend bool operator==(const UserField &, const UserField &) = default;
};

// One item as it is stored. What a run reads of every contact (the name fields, subject,
// e-mail addresses and display names, categories, message class and the time of the last
// change) sits in columns of their own, so that a walk over a folder reads it without
// decoding anything; every other property is kept in one encoded map, decoded only when one
// of them is asked for. Its date-times stay encoded even then until one of them is read: a
// local date-time asks the C library for the time zone each time it is built, and few
// readers of a contact look at its times. The time of the last change is kept in its column
// as text for the same reason, and turned into a date-time only when it is read.
class ItemRecord
{
public:
    qint64 rowId = 0; // 0 until stored
    qint64 folderId = 0;
    host::ItemClass itemClass = host::ItemClass::Contact;
    QString entryId;
    QList<UserField> userFields;
    bool isConflict = false;

    // Values the host keeps for others but shows as no property (an imported card and what
    // the host made of it); decoded on first use.
    [[nodiscard]] const QVariantMap &sidecar() const;
    [[nodiscard]] QVariantMap &sidecar();
    void setEncodedSidecar(QByteArray encoded);
    [[nodiscard]] QByteArray encodedSidecar() const;
    // Sidecar keys of an item made from a card: the card as it was read, what the host made
    // of it, the file it came from and its UID. The run journal keeps the first two with the
    // fields it changes.
    static constexpr QStringView CardRawKey = u"vcard.raw";
    static constexpr QStringView CardSnapshotKey = u"vcard.snapshot";
    static constexpr QStringView CardFileKey = u"vcard.file";
    static constexpr QStringView CardUidKey = u"vcard.uid";

    // The properties kept in columns, in column order; the name fields come first.
    [[nodiscard]] static std::span<const QString> columnProperties();
    static constexpr int NameColumnCount = 8;
    static constexpr int ColumnCount = 18;
    [[nodiscard]] static bool isColumnProperty(const QString &canonicalName);
    // Whether a contact's column reads as the property as it stands: every column but the
    // subject (which falls back on other names), the message class (which has a default) and
    // the time of the last change (a date-time). False for -1.
    [[nodiscard]] static bool isPlainTextColumn(int column);
    // The column of a property by its exact name, or -1.
    [[nodiscard]] static int columnIndex(const QString &canonicalName);

    [[nodiscard]] QVariant value(const QString &canonicalName) const;
    void setValue(const QString &canonicalName, const QVariant &value);
    // Every property that holds a value, by canonical name.
    [[nodiscard]] QVariantMap values() const;

    // A column's value as it is stored: a text, or for the time of the last change its
    // stored form (see storedStamp).
    void setColumnValue(int column, const QString &value)
    {
        mColumns[column] = value;
        mConvertedColumns |= 1u << column;
    }
    [[nodiscard]] const QString &columnValue(int column) const
    {
        if (!(mConvertedColumns & (1u << column)))
            convertColumn(column);
        return mColumns[column];
    }
    // Every column at once as the file holds it: `texts` holds the UTF-8 texts one after
    // another, `ends[column]` where each ends. A walk reads every column of every item but
    // most callers look at a few; a text becomes a QString only when it is first read.
    using ColumnEnds = std::array<quint32, ColumnCount>;
    void setStoredColumns(QByteArray texts, const ColumnEnds &ends);

    // The stored form of a date-time kept in a column: ISO 8601 with milliseconds, ending in
    // "Z" for UTC, in its offset for a fixed offset, in nothing for local time, and in a
    // space and the zone's name for a named time zone; empty for no date-time. It reads back
    // as the same kind of time.
    [[nodiscard]] static QString storedStamp(const QDateTime &value);
    [[nodiscard]] static QDateTime stampFromStored(const QString &stored);

    // An encoded rest of the layout before the columns for subject, e-mail, categories,
    // message class and the time of the last change: the values of those columns, in column
    // order, and the rest without them. A rest that does not decode is an error.
    struct SplitRest
    {
        QStringList columns; // ColumnCount entries; the name columns stay empty
        QByteArray rest;
    };
    [[nodiscard]] static Result<SplitRest> splitLegacyRest(const QByteArray &encoded);
    // The encoded rest, as it came from the file; decoded on first use.
    void setEncodedRest(QByteArray encoded);
    [[nodiscard]] QByteArray encodedRest() const;

    [[nodiscard]] static QByteArray encodeUserFields(const QList<UserField> &fields);
    [[nodiscard]] static Result<QList<UserField>> decodeUserFields(const QByteArray &encoded);
    [[nodiscard]] static QByteArray encodeMap(const QVariantMap &map);
    [[nodiscard]] static Result<QVariantMap> decodeMap(const QByteArray &encoded);

    // A rest that could not be decoded; the item then reads as damaged.
    [[nodiscard]] const Status &restStatus() const;

private:
    void decodeRest() const;
    void decodeStoredTime(const QString &canonicalName) const;
    void convertColumn(int column) const;

    static constexpr quint32 AllColumns = (1u << ColumnCount) - 1;
    static_assert(ColumnCount <= 32);
    // A column whose bit is set holds its text in mColumns; any other one still in
    // mStoredColumnTexts.
    mutable QString mColumns[ColumnCount];
    mutable quint32 mConvertedColumns = AllColumns;
    QByteArray mStoredColumnTexts;
    ColumnEnds mStoredColumnEnds{};
    mutable QVariantMap mRest;
    // Date-times of the rest as they were stored (each one encoded value), by name.
    mutable QMap<QString, QByteArray> mStoredTimes;
    mutable QByteArray mEncodedRest;
    mutable bool mRestDecoded = true;
    mutable Status mRestStatus;
    mutable QVariantMap mSidecar;
    mutable QByteArray mEncodedSidecar;
    mutable bool mSidecarDecoded = true;
};

} // namespace quillmend::store
