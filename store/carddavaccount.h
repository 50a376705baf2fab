#pragma once

#include "core/error.h"

#include <QJsonObject>
#include <QString>

namespace quillmend::store {

// Where a CardDAV account's password is kept. The profile holds only this reference.
struct PasswordReference
{
    enum class Kind
    {
        Keyring, // the desktop's keyring, under the account's user and URL
        File,    // a file that only its owner may read
    };
    Kind kind = Kind::Keyring;
    QString path; // of a File

    friend bool operator==(const PasswordReference &, const PasswordReference &) = default;
};

// A store of the profile that is the local cache of an account on a CardDAV server.
struct CardDavAccount
{
    QString store; // the cache's file name in the profile
    QString url;
    QString user;
    PasswordReference password;
    QString caFile; // one more certificate authority to trust; empty: the system's only
    // Plain http to another machine is allowed: the user gave --insecure-http when adding it.
    bool insecureHttp = false;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static Result<CardDavAccount> fromJson(const QJsonObject &object,
                                                         const QString &profilePath);
    // The name the password is kept under in the keyring.
    [[nodiscard]] QString keyringKey() const { return user + u'@' + url; }

    friend bool operator==(const CardDavAccount &, const CardDavAccount &) = default;
};

} // namespace quillmend::store
