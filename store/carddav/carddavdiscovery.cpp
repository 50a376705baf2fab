/*
 * Finds an account's address books with PROPFIND. When the URL is a bare host, the well-known
 * CardDAV place is asked first. If the answer is not itself an address book, discover follows the
 * address-book home set, or reaches it through the current user principal, and then lists each
 * home with Depth 1. propfind turns each answer into a multistatus or an error. addressBookOf
 * keeps only address books on the account's own scheme, host and port.
 */
#include "store/carddav/carddavdiscovery.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// Wraps the requested property elements in a PROPFIND body that declares the DAV prefix `d` and
// the CardDAV prefix `c`. Callers must use only those prefixes.
QByteArray propfindBody(const QByteArray &props)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>)"
           R"(<d:propfind xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:carddav"><d:prop>)" +
           props + "</d:prop></d:propfind>";
}

Error notCardDav(const QUrl &url, const QString &why)
{
    return Error{ErrorKind::DavNotCardDav, u"%1 is not a CardDAV server: %2."_s.arg(
                                               url.toDisplayString(QUrl::RemoveUserInfo), why)};
}

// Picks the response about `url` by comparing resolved paths. When none matches and there is
// exactly one response, that one is taken, which covers a server that names the collection by
// another href. With several responses and no match the result is null.
const DavResponse *responseFor(const CardDavClient &client, const DavMultistatus &multistatus,
                               const QUrl &url)
{
    for (const DavResponse &response : multistatus.responses) {
        if (client.resolve(response.href).path() == url.path())
            return &response;
    }
    return multistatus.responses.size() == 1 ? &multistatus.responses.first() : nullptr;
}

} // namespace

// Only a 207 answer counts. Another 2xx status, or a body that is no multistatus, means the URL is
// no CardDAV server. Any other status becomes the client's failure for that answer.
Result<DavMultistatus> CardDavDiscovery::propfind(CardDavClient &client, const QUrl &url, int depth,
                                                  const QByteArray &props)
{
    Result<HttpAnswer> answer = client.propfind(url, depth, propfindBody(props));
    if (!answer)
        return answer.error();
    if (answer->status != 207) {
        // A plain web server answers PROPFIND with a page.
        if (answer->status >= 200 && answer->status < 300)
            return notCardDav(url, u"it answers PROPFIND with HTTP %1"_s.arg(answer->status));
        return client.failureOf(url, *answer);
    }
    Result<DavMultistatus> multistatus = parseMultistatus(answer->body);
    if (!multistatus)
        return notCardDav(url, multistatus.error().description);
    return multistatus;
}

std::optional<CardDavAddressBook> CardDavDiscovery::addressBookOf(const CardDavClient &client,
                                                                  const DavResponse &response)
{
    // A collection counts only when its resourcetype holds the CardDAV addressbook element; a
    // plain collection or a principal gives nothing.
    const DavProperty *type = response.property(DavNs::Dav, u"resourcetype");
    const QString addressBook = DavNs::CardDav.toString() + u"|addressbook"_s;
    if (!type || !type->elements.contains(addressBook))
        return std::nullopt;
    CardDavAddressBook book;
    book.url = client.resolve(response.href);
    // A book the server places on another server would take the password there.
    const QUrl &home = client.url();
    // The port is compared as the URL states it, so an explicit default port on one side and none
    // on the other count as different.
    if (book.url.scheme() != home.scheme() ||
        book.url.host().compare(home.host(), Qt::CaseInsensitive) != 0 ||
        book.url.port() != home.port())
        return std::nullopt;
    // A trailing slash is added because cards are matched by prefix against this path, and new
    // card names are appended to it directly.
    if (!book.url.path().endsWith(u'/'))
        book.url.setPath(book.url.path() + u'/');
    if (const DavProperty *name = response.property(DavNs::Dav, u"displayname"))
        book.displayName = name->text.trimmed();
    // Without a display name the last segment is used: "/dav/alice/contacts/" has "contacts" as
    // section -2.
    if (book.displayName.isEmpty())
        book.displayName = book.url.path().section(u'/', -2, -2);
    // offersSyncCollection is set only when the server lists its supported reports; otherwise it
    // keeps its default.
    if (const DavProperty *reports = response.property(DavNs::Dav, u"supported-report-set"))
        book.offersSyncCollection = reports->elements.contains(u"DAV:|sync-collection"_s);
    return book;
}

Result<QList<CardDavAddressBook>> CardDavDiscovery::discover(CardDavClient &client)
{
    const QByteArray collectionProps = "<d:resourcetype/><d:displayname/><d:supported-report-set/>";
    const QByteArray startProps =
        collectionProps + "<d:current-user-principal/><c:addressbook-home-set/>";
    QUrl start = client.url();
    // This starts as an error so that, for a URL with a real path, the block below asks the URL
    // itself.
    Result<DavMultistatus> first = Error{ErrorKind::DavNotCardDav, u"not asked yet"_s};
    // RFC 6764: a bare host names its CardDAV service at a well-known place, which is asked
    // first; a server that does not know it is asked at the URL itself.
    if (start.path().isEmpty() || start.path() == u"/") {
        QUrl wellKnown = client.url();
        wellKnown.setPath(u"/.well-known/carddav"_s);
        first = propfind(client, wellKnown, 0, startProps);
        if (first)
            start = wellKnown;
    }
    // Either the URL had a path, or the well-known place gave no multistatus. Both cases fall back
    // to the account's own URL, and that answer's error is the one returned.
    if (!first) {
        start = client.url();
        first = propfind(client, start, 0, startProps);
    }
    if (!first)
        return first.error();
    // The response is looked for under `start`, since a well-known request that succeeded answers
    // about that path.
    const DavResponse *self = responseFor(client, *first, start);
    if (!self)
        return notCardDav(start, u"its answer names no collection"_s);
    // A URL that is itself an address book gives only that book, and no home is searched.
    if (auto book = addressBookOf(client, *self))
        return QList<CardDavAddressBook>{*book};

    QStringList homes;
    if (const DavProperty *home = self->property(DavNs::CardDav, u"addressbook-home-set"))
        homes = home->hrefs;
    // When the first answer gives no home set, the principal is asked for it in one more PROPFIND
    // with Depth 0.
    if (homes.isEmpty()) {
        const DavProperty *principal = self->property(DavNs::Dav, u"current-user-principal");
        if (!principal || principal->hrefs.isEmpty())
            return notCardDav(start, u"it names no current user principal"_s);
        const QUrl principalUrl = client.resolve(principal->hrefs.first());
        Result<DavMultistatus> second =
            propfind(client, principalUrl, 0, "<c:addressbook-home-set/>");
        if (!second)
            return second.error();
        const DavResponse *ofPrincipal = responseFor(client, *second, principalUrl);
        const DavProperty *home =
            ofPrincipal ? ofPrincipal->property(DavNs::CardDav, u"addressbook-home-set") : nullptr;
        if (!home || home->hrefs.isEmpty())
            return notCardDav(start, u"its user principal has no address book home"_s);
        homes = home->hrefs;
    }
    QList<CardDavAddressBook> books;
    // Each home is listed one level deep. The home itself and any collection that is not a book
    // are dropped by addressBookOf, and one home that fails ends the whole discovery.
    for (const QString &home : homes) {
        Result<DavMultistatus> listed = propfind(client, client.resolve(home), 1, collectionProps);
        if (!listed)
            return listed.error();
        for (const DavResponse &response : listed->responses) {
            if (auto book = addressBookOf(client, response))
                books.append(*book);
        }
    }
    return books;
}

} // namespace quillmend::store
