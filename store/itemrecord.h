#pragma once

#include "core/error.h"
#include "core/host/itemclass.h"
#include "core/host/properties.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <span>

namespace quillmend::store {

struct UserField
{
    QString name;
    host::UserPropertyType type = host::UserPropertyType::Text;
    QVariant value;

    friend bool operator==(const UserField &, const UserField &) = default;
};

// One item as it is stored. The name fields sit in columns of their own, so that a walk over
// a folder reads them without decoding anything; every other property is kept in one encoded
// map, decoded only when one of them is asked for. Its date-times stay encoded even then
// until one of them is read: a local date-time asks the C library for the time zone each
// time it is built, and few readers of a contact look at its times.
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

    // The properties kept in columns, in column order.
    [[nodiscard]] static std::span<const QString> columnProperties();
    [[nodiscard]] static bool isColumnProperty(const QString &canonicalName);
    // The column of a property by its exact name, or -1.
    [[nodiscard]] static int columnIndex(const QString &canonicalName);

    [[nodiscard]] QVariant value(const QString &canonicalName) const;
    void setValue(const QString &canonicalName, const QVariant &value);
    // Every property that holds a value, by canonical name.
    [[nodiscard]] QVariantMap values() const;

    void setColumnValue(int column, const QString &value) { mColumns[column] = value; }
    [[nodiscard]] const QString &columnValue(int column) const { return mColumns[column]; }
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

    static constexpr int ColumnCount = 8;
    QString mColumns[ColumnCount];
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
