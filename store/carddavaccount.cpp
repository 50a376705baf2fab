/*
 * Converts a CardDAV account to and from its JSON form in the profile. The password is written
 * only as a reference: its kind, plus a path when it is a file. The optional keys caFile and
 * insecureHttp are written only when set; when missing, fromJson reads them back as empty and
 * false, so a round trip gives an equal account. fromJson refuses an account that has no valid
 * password reference or lacks a required field.
 */
#include "store/carddavaccount.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

QJsonObject CardDavAccount::toJson() const
{
    // Any kind other than File is written as "keyring", which is also the default when reading.
    QJsonObject reference{
        {u"kind"_s, password.kind == PasswordReference::Kind::File ? u"file"_s : u"keyring"_s}};
    if (password.kind == PasswordReference::Kind::File)
        reference.insert(u"path"_s, password.path);
    QJsonObject object{
        {u"store"_s, store}, {u"url"_s, url}, {u"user"_s, user}, {u"password"_s, reference}};
    if (!caFile.isEmpty())
        object.insert(u"caFile"_s, caFile);
    if (insecureHttp)
        object.insert(u"insecureHttp"_s, true);
    return object;
}

Result<CardDavAccount> CardDavAccount::fromJson(const QJsonObject &object,
                                                const QString &profilePath)
{
    CardDavAccount account;
    account.store = object.value(u"store"_s).toString();
    account.url = object.value(u"url"_s).toString();
    account.user = object.value(u"user"_s).toString();
    account.caFile = object.value(u"caFile"_s).toString();
    account.insecureHttp = object.value(u"insecureHttp"_s).toBool();
    const QJsonValue reference = object.value(u"password"_s);
    // For a password value that is not an object, toObject gives an empty object, so kind is empty
    // and the check below refuses it.
    const QString kind = reference.toObject().value(u"kind"_s).toString();
    // A password written into the profile itself is refused rather than used.
    if (!reference.isObject() || (kind != u"keyring" && kind != u"file"))
        return Error{ErrorKind::FileDamaged,
                     u"%1 is damaged: the CardDAV account of %2 names no password reference "
                     u"(\"keyring\" or \"file\")."_s.arg(profilePath, account.store)};
    // For "keyring" the reference keeps its default Keyring kind and an empty path.
    if (kind == u"file") {
        account.password.kind = PasswordReference::Kind::File;
        account.password.path = reference.toObject().value(u"path"_s).toString();
    }
    // Runs after parsing, so {"kind":"file"} without a path is refused here, as is a missing
    // store, url or user.
    if (account.store.isEmpty() || account.url.isEmpty() || account.user.isEmpty() ||
        (account.password.kind == PasswordReference::Kind::File && account.password.path.isEmpty()))
        return Error{ErrorKind::FileDamaged,
                     u"%1 is damaged: a CardDAV account lacks its store, URL, user or password "
                     u"file."_s.arg(profilePath)};
    return account;
}

} // namespace quillmend::store
